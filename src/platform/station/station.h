// The station: the cross-process part of the window system.
//
// Every process that shows windows runs one Station. It records the
// process's top-level windows (handle, class, title, first child) in the file
// "<pid>.windows" and answers other processes' requests on a Unix-domain
// stream socket "<pid>.sock", both in a per-user runtime folder (mode 0700,
// owned by us; every peer's user is checked). FindWindowW,
// SetForegroundWindow, GetForegroundWindow, GetWindow(GW_CHILD), SendMessageW
// and PostMessageW of plain integer messages are built on it.
//
// Promises:
// - A foreign peer, a malformed frame, an unknown handle or a request the
//   handler refuses ends that one connection; the process goes on.
// - Nobody can hold us shut: a connection must bring its first frame within
//   a second and each further one within two, and when all connections are
//   taken the one idle for longest makes room for a newcomer.
// - Finding windows, first children and the foreground never waits on a
//   peer: a stopped or hung process is found as a running one is. Bringing
//   another process's window forward is handed over without waiting.
// - A send waits at most its time-out, and while it waits it answers incoming
//   requests, so two processes sending to each other do not deadlock.
// - Sockets and records of dead processes are ignored and their files removed.
// - No threads: everything happens in the calls below, on the caller's thread.
//   Handler callbacks run inside process_incoming() and inside the waits of
//   find_window, send_message, first_child and set_foreground.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/windows_types.h"
#include "platform/station/window_handle.h"

// The per-user folder: "kelmo" in the user's private runtime folder (see
// runtime_folder.h); empty when the user has none.
std::string station_folder_path();

// Creates the folder (mode 0700) if missing and accepts it only if it is a
// real directory (not a link), owned by our effective user, with no group or
// other permission bits. Returns false, leaving it alone, otherwise.
bool prepare_station_folder(const std::string& path);

// What a process does with requests for its own windows.
class StationHandler {
public:
    virtual ~StationHandler() = default;

    // A message sent to a handle of this process (any window, child windows
    // too: only the handler knows them all); the value goes back to the
    // sender. nullopt refuses it (an unknown window, or a message whose
    // parameters would be pointers) and ends the sender's connection.
    virtual std::optional<LRESULT> sent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

    // A message posted to a handle of this process. It may arrive while this
    // process waits inside a send, so it should only be queued. false refuses
    // it, as above.
    virtual bool posted_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

    // Bring the window forward (with the windows it owns when bring_owned).
    // The station has already recorded it as the foreground window.
    virtual void foreground_requested(HWND window, bool bring_owned) = 0;
};

// Bounds of the texts that cross process borders, in UTF-16 units.
constexpr std::size_t STATION_CLASS_NAME_LIMIT = 256;
constexpr std::size_t STATION_TITLE_LIMIT = 1024;

// How long a post may wait for room in a busy peer's queue.
constexpr int STATION_QUERY_TIMEOUT_MS = 1000;

class Station {
public:
    // Starts listening in `folder` (see prepare_station_folder) and dispatches
    // to `handler`, which must outlive the station. nullptr on failure.
    static std::unique_ptr<Station> start(StationHandler& handler, const std::string& folder = station_folder_path());
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // One descriptor for the event loop: readable whenever incoming work
    // waits. process_incoming() then handles what is readable, never blocking
    // on a peer.
    int event_fd() const;
    void process_incoming();

    // Our top-level windows. Handles come from allocate_window_handle().
    // publish of a handle already published replaces its entry.
    void publish(HWND window, const WCHAR* class_name, const WCHAR* title, HWND first_child = nullptr);
    void set_title(HWND window, const WCHAR* title);
    void withdraw(HWND window);

    // The first top-level window whose class and title equal the given ones
    // (exact, code unit by code unit); nullptr for either matches any. Ours
    // are searched first (latest published first), then the process owning
    // the foreground window, then the others by process id. Texts longer than
    // the limits above find nothing in other processes.
    HWND find_window(const WCHAR* class_name, const WCHAR* title);

    // Sends to any window, ours or another process's, top-level or child,
    // and waits for the value (ours go straight to the handler). nullopt: no such window, the handler refused, or no
    // answer within timeout_ms.
    std::optional<LRESULT> send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int timeout_ms);
    // Hands the message over without waiting for it to be handled. false when
    // the window's process cannot be reached (or, for ours, is unknown or refused).
    bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // The published first child of a top-level window; nullptr if none or unknown.
    HWND first_child(HWND window);

    // Records the window as the foreground window and asks its process to
    // bring it forward, without waiting for that. false when it is no
    // published window of a live process. The "bring owned along" bit of the
    // handle is ignored; bring_owned says it.
    bool set_foreground(HWND window, bool bring_owned);
    // Records one of our windows as in front without calling the handler,
    // for when the desktop activated it.
    void note_foreground(HWND window);
    // The window recorded in front; nullptr if none or its process is gone.
    HWND get_foreground();

private:
    class Impl;
    explicit Station(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
