// MessageBoxW, routed to a replaceable presenter.
//
// Core code reports what the user must know through MessageBoxW. Who shows it
// depends on the host: the command-line tools print it on standard error (the
// default), tests record it, and the window program installs a Qt dialog.
#pragma once

#include "platform/base/windows_types.h"

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

using MessageBoxPresenter = int (*)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Installs a presenter; nullptr restores the standard-error one. Returns the
// previous presenter.
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter);

// The default: "Caption: text" on standard error, answered with IDOK.
int present_message_box_on_stderr(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
