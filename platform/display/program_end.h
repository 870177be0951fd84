// Ending a program from outside its windows: a termination signal, or the
// loss of the display.
//
// A request to end is noticed by USER, which posts the quit message with
// status 0, so that modal loops, the main loop and every window end as
// they would on the program's own PostQuitMessage (grabs released, the
// cursor shown, the main window's object destroyed).  A program that has
// not ended 90 ms after a signal, or that gets a second one, is ended at
// once with the request's status.
#ifndef WIN16_DISPLAY_PROGRAM_END_H_
#define WIN16_DISPLAY_PROGRAM_END_H_

namespace win16::display {

// How long a signalled program has to end by itself.
inline constexpr int kEndGraceMs = 90;

// Makes SIGTERM, SIGINT and SIGHUP requests to end with status 0, and
// unblocks them (also those that HoldEndSignals held).  The program entry
// calls it before anything else runs, so that a signal during start-up
// counts; later calls only unblock.  A request to end also stops the
// program's large memory work (host::StopLargeWork).
void InstallEndSignals();

// Blocks SIGTERM, SIGINT and SIGHUP (kept pending) for a program about to
// be executed anew, until its InstallEndSignals.
void HoldEndSignals();

// Asks the program to end; its exit status becomes `status` whatever
// WinMain returns.  Async-signal-safe; the first request decides the
// status.
void RequestEnd(int status);

// Asks the program to end as RequestEnd(0) does, and then to be started
// anew, with the same arguments and environment, in the same process
// (the program entry does it).  A request to end that came first wins.
void RequestRestart();

// True when the program ends to be started anew.
bool RestartRequested();

// True once after each RequestEnd (USER then posts the quit message).
bool TakeEndRequest();

// The backend a request wakes (display/backend.cc keeps it current).
class Backend;
void SetEndWakeTarget(Backend* backend);

// The status the program ends with: `program_status`, or the status of a
// request to end.
int EndStatus(int program_status);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_PROGRAM_END_H_
