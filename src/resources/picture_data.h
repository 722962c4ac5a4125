// The pictures drawn by scripts/draw-icons.py, compiled in.
#pragma once

// An icon file (.ico) with a 32 x 32 and a 16 x 16 image, both 24-bit.
extern const unsigned char kelmo_icon_group[];
extern const unsigned int kelmo_icon_group_size;
// A 16 x 16 24-bit bitmap without its file header.
extern const unsigned char kelmo_tray_bitmap[];
extern const unsigned int kelmo_tray_bitmap_size;
