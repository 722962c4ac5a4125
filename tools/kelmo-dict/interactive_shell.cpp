int run_shell(int, char**) { return 2; }
