// The first half of Add: the open-file dialog that fills MainFrame's add_path.
#pragma once

struct MainFrame;

// An empty add_path afterwards means that no file was chosen.
void choose_dictionary_file(MainFrame& frame);
