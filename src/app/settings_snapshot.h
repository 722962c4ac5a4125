// apply_settings: the two views' fonts and the option snapshot, from Setting.dat.
#pragma once

struct MainFrame;

void apply_settings(MainFrame& frame);
