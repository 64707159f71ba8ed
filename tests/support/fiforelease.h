#pragma once
// Opens a FIFO for writing once, after five seconds, and closes it again: a
// reader blocked on the FIFO then sees its end. A test of code that must
// not wait on a FIFO then fails instead of hanging.

#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

class TFifoRelease {
public:
    explicit TFifoRelease(const QString &Path)
        : FThread([this, Name = Path.toStdString()] {
              for (int Tick = 0; Tick < 50 && !FDone; ++Tick)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (FDone)
                  return;
              const int Fd = open(Name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (Fd >= 0)
                  close(Fd);
          })
    {}
    ~TFifoRelease()
    {
        FDone = true;
        FThread.join();
    }
    TFifoRelease(const TFifoRelease &) = delete;
    TFifoRelease &operator=(const TFifoRelease &) = delete;

private:
    std::atomic<bool> FDone{false};
    std::thread FThread;
};
