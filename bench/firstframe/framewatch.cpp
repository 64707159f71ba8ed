// framewatch: how long a program takes to put a settled picture on an X
// screen, measured the same way for a program and its bare twin.
//
//   framewatch frame SETTLE_MS -- PROGRAM ARGS...
//     The time from exec to the first complete frame of the program's main
//     window (its first top-level window of at least 300 x 300).
//   framewatch hover SETTLE_MS X Y AWAY_X AWAY_Y COUNT -- PROGRAM ARGS...
//     After SETTLE_MS, COUNT times: move the pointer to AWAY, wait, move it to
//     X, Y and time until the window that maps in answer (the popup) is
//     mapped, and until it shows its settled picture: two columns.
//
// Method: the top-level windows are redirected (Composite, automatic), so
// each keeps its own picture whatever covers it, and the server still shows
// them as usual. Every damage event on the watched window is stamped when it
// arrives and followed by a snapshot (XGetImage) of the whole window, hashed.
// A "complete frame" is the first damage whose snapshot equals the window's
// picture once everything has settled. Prints milliseconds, one per line.
// A snapshot of a screen-sized window takes tens of milliseconds, and events
// that arrive meanwhile are stamped late; so while hovers are timed, the main
// window (whose highlight repaints as the popup maps) is no longer
// snapshotted, and the popup's map is stamped when it is read.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point From, Clock::time_point To)
{
    return std::chrono::duration<double, std::milli>(To - From).count();
}

int IgnoreXError(Display *, XErrorEvent *) { return 0; }

struct TSnapshot {
    Clock::time_point At;
    uint64_t Hash;
};

class TWatcher {
public:
    explicit TWatcher(Display *Dpy) : FDpy(Dpy), FRoot(DefaultRootWindow(Dpy))
    {
        int Base = 0;
        int Error = 0;
        if (!XDamageQueryExtension(FDpy, &FDamageBase, &Error)
            || !XCompositeQueryExtension(FDpy, &Base, &Error)) {
            std::fprintf(stderr, "framewatch: the X server lacks DAMAGE or Composite\n");
            std::exit(2);
        }
        XCompositeRedirectSubwindows(FDpy, FRoot, CompositeRedirectAutomatic);
        XSelectInput(FDpy, FRoot, SubstructureNotifyMask);
        XSync(FDpy, False);
    }

    // Handles events until Deadline.
    void Run(Clock::time_point Deadline)
    {
        const int Fd = ConnectionNumber(FDpy);
        for (;;) {
            // A window that keeps changing must not hold the watch past its end.
            while (XPending(FDpy) && Clock::now() < Deadline) {
                XEvent Event;
                XNextEvent(FDpy, &Event);
                Handle(Event, Clock::now());
            }
            const double Left = Ms(Clock::now(), Deadline);
            if (Left <= 0)
                return;
            pollfd P{Fd, POLLIN, 0};
            poll(&P, 1, int(Left) + 1);
        }
    }

    Window Main() const { return FMain; }
    // The first window other than the main window mapped since the last
    // call of ExpectPopup.
    Window Popup() const { return FPopup; }
    Clock::time_point PopupMapped() const { return FPopupMapped; }
    void ExpectPopup() { FPopup = 0; }
    // From now on the main window's damage is taken without a snapshot.
    void IgnoreMain() { FIgnoreMain = true; }

    std::vector<TSnapshot> &Snapshots(Window W) { return FSnapshots[W]; }

    uint64_t Snapshot(Window W)
    {
        XWindowAttributes A;
        if (!XGetWindowAttributes(FDpy, W, &A) || A.map_state != IsViewable)
            return 0;
        XImage *Image = XGetImage(FDpy, W, 0, 0, A.width, A.height, AllPlanes, ZPixmap);
        if (!Image)
            return 0;
        uint64_t H = 1469598103934665603ull ^ (uint64_t(A.width) << 32 | uint64_t(A.height));
        for (int Y = 0; Y < Image->height; ++Y) {
            const auto *Row = reinterpret_cast<const uint32_t *>(Image->data
                                                                 + Y * Image->bytes_per_line);
            for (int X = 0; X < Image->width; ++X)
                H = (H ^ (Row[X] & 0xFFFFFF)) * 1099511628211ull;
        }
        XDestroyImage(Image);
        return H;
    }

    // The time of the first snapshot of W since From that shows its settled
    // picture, measured from From; negative if none does. The settled
    // pictures are W's picture now and those of the last SettledMs: a
    // blinking text cursor gives a window two.
    double FirstComplete(Window W, Clock::time_point From)
    {
        const auto Now = Clock::now();
        std::set<uint64_t> Settled{Snapshot(W)};
        for (const TSnapshot &S : FSnapshots[W]) {
            if (Ms(S.At, Now) <= SettledMs)
                Settled.insert(S.Hash);
        }
        Settled.erase(0);
        for (const TSnapshot &S : FSnapshots[W]) {
            if (S.At >= From && Settled.count(S.Hash))
                return Ms(From, S.At);
        }
        return -1;
    }

    static constexpr double SettledMs = 1100;

private:
    void Watch(Window W)
    {
        if (FDamages.count(W))
            return;
        FDamages[W] = XDamageCreate(FDpy, W, XDamageReportNonEmpty);
    }

    void Handle(const XEvent &Event, Clock::time_point At)
    {
        if (Event.type == CreateNotify) {
            const XCreateWindowEvent &C = Event.xcreatewindow;
            if (C.parent != FRoot || C.override_redirect)
                return;
            XSelectInput(FDpy, C.window, StructureNotifyMask);
            if (!FMain && C.width >= 300 && C.height >= 300) {
                FMain = C.window;
                Watch(FMain);
            }
        } else if (Event.type == MapNotify) {
            const Window W = Event.xmap.window;
            if (W != FMain && FMain && !FPopup && W != FRoot
                && (Event.xmap.event == W || Event.xmap.event == FRoot)) {
                FPopup = W;
                FPopupMapped = At;
                Watch(W);
            }
        } else if (Event.type == FDamageBase + XDamageNotify) {
            const auto &D = reinterpret_cast<const XDamageNotifyEvent &>(Event);
            XDamageSubtract(FDpy, D.damage, None, None);
            if (!(FIgnoreMain && D.drawable == FMain))
                FSnapshots[D.drawable].push_back({At, Snapshot(D.drawable)});
        }
    }

    Display *FDpy;
    Window FRoot;
    int FDamageBase = 0;
    Window FMain = 0;
    Window FPopup = 0;
    bool FIgnoreMain = false;
    Clock::time_point FPopupMapped;
    std::map<Window, Damage> FDamages;
    std::map<Window, std::vector<TSnapshot>> FSnapshots;
};

pid_t Start(char **Argv)
{
    const pid_t Pid = fork();
    if (Pid == 0) {
        execvp(Argv[0], Argv);
        std::perror(Argv[0]);
        _exit(127);
    }
    return Pid;
}

void Stop(pid_t Pid)
{
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
}

void MovePointer(Display *Dpy, int X, int Y)
{
    XTestFakeMotionEvent(Dpy, -1, X, Y, CurrentTime);
    XFlush(Dpy);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: framewatch frame SETTLE_MS -- PROGRAM ARGS...\n"
                 "       framewatch hover SETTLE_MS X Y AWAY_X AWAY_Y COUNT -- PROGRAM "
                 "ARGS...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int Dash = 1;
    while (Dash < argc && std::strcmp(argv[Dash], "--") != 0)
        ++Dash;
    if (Dash + 1 >= argc || Dash < 3)
        return Usage();
    const std::string Mode = argv[1];
    const int Settle = std::atoi(argv[2]);
    if ((Mode == "frame" && Dash != 3) || (Mode == "hover" && Dash != 8)
        || (Mode != "frame" && Mode != "hover"))
        return Usage();

    Display *Dpy = XOpenDisplay(nullptr);
    if (!Dpy) {
        std::fprintf(stderr, "framewatch: cannot open the display\n");
        return 2;
    }
    fcntl(ConnectionNumber(Dpy), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(IgnoreXError);
    TWatcher Watcher(Dpy);

    const auto Exec = Clock::now();
    const pid_t Pid = Start(argv + Dash + 1);
    Watcher.Run(Exec + std::chrono::milliseconds(Settle));
    if (!Watcher.Main()) {
        std::fprintf(stderr, "framewatch: no main window appeared\n");
        Stop(Pid);
        return 1;
    }
    int Result = 0;
    if (Mode == "frame") {
        const double T = Watcher.FirstComplete(Watcher.Main(), Exec);
        std::printf("%.1f\n", T);
        Result = T < 0;
    } else {
        const int X = std::atoi(argv[3]);
        const int Y = std::atoi(argv[4]);
        const int AwayX = std::atoi(argv[5]);
        const int AwayY = std::atoi(argv[6]);
        const int Count = std::atoi(argv[7]);
        Watcher.IgnoreMain();
        for (int I = 0; I < Count; ++I) {
            MovePointer(Dpy, AwayX, AwayY);
            Watcher.Run(Clock::now() + std::chrono::milliseconds(700));
            Watcher.ExpectPopup();
            const auto Hover = Clock::now();
            MovePointer(Dpy, X, Y);
            Watcher.Run(Hover + std::chrono::milliseconds(1800));
            const double Mapped = Watcher.Popup() ? Ms(Hover, Watcher.PopupMapped()) : -1;
            const double T = Watcher.Popup() ? Watcher.FirstComplete(Watcher.Popup(), Hover) : -1;
            std::printf("%.1f %.1f\n", Mapped, T);
            std::fflush(stdout);
            if (T < 0)
                Result = 1;
        }
    }
    Stop(Pid);
    XCloseDisplay(Dpy);
    return Result;
}
