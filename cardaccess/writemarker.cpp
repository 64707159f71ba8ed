/*
 * Keeps a small JSON marker file at FPath while calibration bytes are written to a card, and reads
 * it back to tell what an interrupted write left behind. Place writes a new marker under a private
 * name, flushes it to disk and renames it over the path, so a reader finds no marker, the old one
 * or the whole new one. Find reads it back through the flat JSON reader, Remove deletes it, and
 * Notice turns what Find read into a message.
 */
#include "writemarker.h"

#include "flatjson.h"
#include "folders.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A marker is a few hundred bytes; more is read no further.
constexpr size_t MaxMarkerSize = 64 * 1024;

// Reads errno when it is called, so it must be called before any other call can change it.
std::string SystemError() { return strerror(errno); }

// Text from the file goes into messages: a terminal would act on an escape
// sequence in it. Control characters (C0, DEL and C1, the last two bytes in
// UTF-8) become '?'.
std::string Printable(const std::string &Text)
{
    std::string Out;
    for (size_t Pos = 0; Pos < Text.size(); ++Pos) {
        const auto Byte = static_cast<unsigned char>(Text[Pos]);
        // ESC (0x1B) becomes '?', and the two-byte C1 sequence 0xC2 0x9B becomes a single '?'.
        if (Byte < 0x20 || Byte == 0x7F) {
            Out += '?';
        } else if (Byte == 0xC2 && Pos + 1 < Text.size()
                   && static_cast<unsigned char>(Text[Pos + 1]) >= 0x80
                   && static_cast<unsigned char>(Text[Pos + 1]) <= 0x9F) {
            Out += '?';
            ++Pos;
        } else {
            Out += Text[Pos];
        }
    }
    return Out;
}

// Repeats partial writes until every byte is out. An interrupted write is retried; an error or a
// write of zero bytes fails.
bool WriteAll(int Handle, const std::string &Bytes)
{
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Count = ::write(Handle, Bytes.data() + Done, Bytes.size() - Done);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return false;
        Done += static_cast<size_t>(Count);
    }
    return true;
}

std::string ReadSome(int Handle, size_t Limit)
{
    std::string Bytes;
    char Buffer[4096];
    // Stops at Limit bytes, at the end of the file or at an error, and returns what was read so
    // far.
    while (Bytes.size() < Limit) {
        const ssize_t Count = ::read(Handle, Buffer, std::min(sizeof Buffer, Limit - Bytes.size()));
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            break;
        Bytes.append(Buffer, static_cast<size_t>(Count));
    }
    return Bytes;
}

// The marker's contents, as one compact JSON object with its members in
// name order and a line end.
std::string Json(const TWriteMarker::TInfo &Info)
{
    // Fixed member order gives the same bytes whichever program writes the marker. A missing time
    // is written as an empty string, which Find reads back as no time.
    return "{\"backup\":" + cardaccess::JsonString(Info.Backup)
        + ",\"pid\":" + std::to_string(Info.Pid)
        + ",\"program\":" + cardaccess::JsonString(Info.Program) + ",\"time\":"
        + cardaccess::JsonString(Info.Time ? cardaccess::FormatUtcTime(*Info.Time) : "") + "}\n";
}

} // namespace

TWriteMarker::TInfo TWriteMarker::Now(const std::string &Program, const std::string &Backup)
{
    return {Program, ::getpid(), cardaccess::UtcNow(), Backup};
}

bool TWriteMarker::Place(const TInfo &Info, std::string *Error) const
{
    if (FPath.empty()) {
        *Error = "no state folder can be named (set TESSDRV_STATE_DIR or HOME)";
        return false;
    }
    const std::string Folder = cardaccess::FolderOf(FPath);
    if (!cardaccess::MakeFolders(Folder)) {
        *Error = "cannot make the folder " + Folder;
        return false;
    }
    // The process number keeps two writers from sharing one private file.
    const std::string Private = FPath + ".new." + std::to_string(::getpid());
    // A name of this process's number can only be left by a killed process
    // that had the same number.
    ::unlink(Private.c_str());
    // O_EXCL with O_NOFOLLOW opens only a newly made file, never one reached through a link at
    // that name.
    const int Handle = ::open(Private.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644);
    if (Handle < 0) {
        *Error = "cannot make " + Private + ": " + SystemError();
        return false;
    }
    const bool Written = WriteAll(Handle, Json(Info)) && ::fsync(Handle) == 0;
    // Captured before close, which may set errno itself.
    const std::string WriteError = SystemError();
    ::close(Handle);
    // rename replaces any old marker in one step. On failure the private file is removed, so only
    // the old marker, if any, is left.
    if (!Written || ::rename(Private.c_str(), FPath.c_str()) != 0) {
        *Error = "cannot write " + FPath + ": " + (Written ? SystemError() : WriteError);
        ::unlink(Private.c_str());
        return false;
    }
    return true;
}

bool TWriteMarker::Remove(std::string *Error) const
{
    // An unnamed path, or a marker already gone, counts as removed.
    if (FPath.empty() || ::unlink(FPath.c_str()) == 0 || errno == ENOENT)
        return true;
    *Error = "cannot remove " + FPath + ": " + SystemError();
    return false;
}

std::optional<TWriteMarker::TInfo> TWriteMarker::Find() const
{
    if (FPath.empty())
        return std::nullopt;
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from stalling the open. The
    // regular-file check below refuses anything else.
    const int Handle = ::open(FPath.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Handle < 0)
        return std::nullopt;
    struct stat Status {};
    if (fstat(Handle, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        ::close(Handle);
        return std::nullopt;
    }
    const std::string Bytes = ReadSome(Handle, MaxMarkerSize);
    ::close(Handle);
    TInfo Info;
    const auto Fields = cardaccess::ParseJsonObject(Bytes);
    // A marker that exists but does not parse still gives an empty Info, so the caller still
    // learns that a write was interrupted.
    if (!Fields)
        return Info;
    const auto Text = [&](const char *Name) {
        const auto Found = Fields->find(Name);
        return Found == Fields->end() ? std::string() : Found->second.Text.value_or("");
    };
    // Program and backup are made printable because Notice puts them into messages.
    Info.Program = Printable(Text("program"));
    if (const auto Pid = Fields->find("pid"); Pid != Fields->end())
        Info.Pid = Pid->second.Integer.value_or(0);
    // A time that does not parse leaves Time empty without failing the read.
    Info.Time = cardaccess::ParseUtcTime(Text("time"));
    Info.Backup = Printable(Text("backup"));
    return Info;
}

std::string TWriteMarker::Notice(const TInfo &Info)
{
    std::string By;
    if (!Info.Program.empty())
        By += ", by " + Info.Program;
    if (Info.Pid > 0)
        By += " (process " + std::to_string(Info.Pid) + ")";
    if (Info.Time)
        By += " at " + cardaccess::FormatUtcTime(*Info.Time);
    // For program "tesscal" and process 42 with no time, this reads "...to this card, by tesscal
    // (process 42), was interrupted..."; when nothing is known, no comma is added.
    const std::string Interrupted = "the last write of calibration bytes to this card"
        + (By.empty() ? std::string() : By + ",")
        + " was interrupted: the card may hold only part of it";
    if (Info.Backup.empty())
        return Interrupted
            + ". No backup was named before it; see what was written with 'tesscal history' and "
              "calibrate the card again";
    return Interrupted + ". What it held before is in " + Info.Backup + "; 'tesscal restore "
        + Info.Backup + "' puts it back";
}
