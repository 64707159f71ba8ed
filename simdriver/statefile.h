#pragma once
// One card's state file on disk: finding it, creating it with the factory
// values, upgrading a version 1 file and mending a damaged one. The mapping
// of the file is CardRegisters' business.
//
// The state directory may be shared with other users, so nothing here follows
// a symbolic link: the file itself is opened with O_NOFOLLOW, and every new
// file is made under a private name with O_CREAT | O_EXCL | O_NOFOLLOW and
// then linked or renamed into place, so that no process ever maps a
// half-written file.

#include "simdriver/cardlist.h"

#include <chrono>
#include <string>

namespace simdriver {

class StateFile {
public:
    // How long a program waits for another one's lock on the state directory.
    static constexpr std::chrono::milliseconds LockWait{250};

    StateFile(const CardInfo &Card, const std::string &Dir);

    const std::string &Path() const { return FilePath; }

    // A descriptor of a whole, valid state file of the card at Path, opened
    // for reading and writing, or -1 with Problem set. A missing file is
    // created with the factory values (Created set), a version 1 file is
    // upgraded, and a file that is this card's but cut short is completed.
    // Anything else is left untouched.
    int Open(std::string &Problem, bool &Created);

    // Mends the file behind Fd, known to be this card's: cuts it back to its
    // size, completes it with the factory values of the bytes cut off, and
    // writes the header and the errors from the card's identity when they
    // are wrong. The registers still in the file are never written. Changed
    // tells whether there was anything to mend; false with Problem set when
    // the file could not be mended now.
    bool Mend(int Fd, bool &Changed, std::string &Problem);

    // Removes the private files ("*.regs.new.<pid>[.<n>]") that processes
    // left when they died while creating a state file: only regular files of
    // this user whose process is gone.
    static void RemoveStaleFiles(const std::string &Dir);

private:
    enum class Kind { Whole, Version1, CutShort, Other };
    Kind Classify(int Fd, long long Size, std::string &Problem) const;
    bool Create(std::string &Problem);
    bool Upgrade(int OldFd, std::string &Problem);
    bool MendLocked(int Fd, bool &Changed);
    // A new file under a private name beside the state file.
    int CreatePrivate(std::string &Name, std::string &Problem) const;
    std::chrono::milliseconds NextLockWait() const;
    std::string LockProblem() const;

    CardInfo Card;
    std::string Dir;
    std::string FilePath;
    // After the lock was refused once, later tries take it only when free at
    // once, so that a lock held for good costs each look no wait.
    bool LockRefused = false;
};

} // namespace simdriver
