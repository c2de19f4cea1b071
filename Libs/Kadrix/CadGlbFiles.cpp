// Writing files so that a failure never leaves one half-written: the
// temporary file renamed over its target, links followed to the file they
// name, FIFOs and devices written into as they are, several files placed
// together.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "CadGlb.h"
#include "CadGlbInternal.h"

namespace kadrix {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// The file system of /proc, whose links (/proc/self/fd/N, and so /dev/stdout)
// name open files rather than paths.
constexpr long kProcSuperMagic = 0x9fa0;

std::atomic<bool> namedTemporaries{false};
std::atomic<unsigned> temporaryCounter{0};

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
    if (error == ENOSPC || error == EDQUOT) {
        throw EInOutError(Format("Недостаточно места на диске для записи файла \"%s\"", path));
    }
    throw EInOutError(Format("Ошибка записи файла \"%s\": %s", path, std::strerror(error)));
}

[[noreturn]] void ThrowCreateError(const std::string& path, int error) {
    if (error == ENOSPC || error == EDQUOT) {
        ThrowWriteError(path, error);
    }
    throw EInOutError(Format("Невозможно создать файл \"%s\": %s", path, std::strerror(error)));
}

// An open file descriptor, closed with its owner.
class TFd {
  public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    // Closes the file; the errno of a failure, or 0.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }
    void Reset(int fd = -1) {
        Close();
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// Writes all of `bytes`; the errno of a failure, or 0.
int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

TFileStamp StampOf(const struct stat& st) {
    return {true, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// What a save does with its target.
struct TTarget {
    enum TKind { Replace, WriteInto } Kind = Replace;
    // The file to replace (the end of the chain of links), or to write into.
    fs::path File;
    // Replace: whether there is a file to replace, and its status.
    bool Exists = false;
    struct stat Old {};
};

// A link of another user in a folder everyone may write and only owners may
// delete from (/tmp) is the way to make someone else's save write where its
// owner chose; the kernel's own rule for such links is followed.
void CheckLinkOwner(const std::string& path, const fs::path& link, const struct stat& st) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        (folder.st_mode & S_IWOTH) != 0 && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
        throw EInOutError(
            Format("Файл \"%s\" - символическая ссылка другого пользователя в общей папке; "
                   "файл не записан",
                   path));
    }
}

bool InProc(const fs::path& link) {
    struct statfs fsInfo {};
    return ::statfs(FolderOf(link).c_str(), &fsInfo) == 0 &&
           static_cast<long>(fsInfo.f_type) == kProcSuperMagic;
}

// Follows the links `path` names to what a save writes. A regular file is
// replaced, as is a name that is not there yet; a FIFO or a character device
// is written into. Anything else is refused.
TTarget ResolveTarget(const std::string& path) {
    if (path.empty()) {
        throw EInOutError("Не задано имя файла");
    }
    fs::path current(path);
    for (int links = 0;;) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            const int error = errno;
            if (error != ENOENT) {
                ThrowCreateError(path, error);
            }
            if (links > 0) {
                // Creating the file a dangling link names would put a new
                // file wherever the link says, which may be nowhere the user
                // meant; as cp does, the save refuses.
                throw EInOutError(
                    Format("Файл \"%s\" - символическая ссылка на несуществующий файл \"%s\"; "
                           "файл не записан",
                           path, current.string()));
            }
            if (!current.has_filename()) {
                throw EInOutError(Format("\"%s\" - имя папки, а не файла", path));
            }
            TTarget target;
            target.File = current;
            return target;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) {
                throw EInOutError(
                    Format("Файл \"%s\": слишком много символических ссылок подряд; файл не "
                           "записан",
                           path));
            }
            CheckLinkOwner(path, current, st);
            if (InProc(current)) {
                TTarget target;
                target.Kind = TTarget::WriteInto;
                target.File = path;
                return target;
            }
            std::error_code ec;
            const fs::path next = fs::read_symlink(current, ec);
            if (ec) {
                ThrowCreateError(path, ec.value());
            }
            current = next.is_absolute() || !current.has_parent_path()
                          ? next
                          : current.parent_path() / next;
            continue;
        }
        TTarget target;
        target.File = current;
        target.Exists = true;
        target.Old = st;
        if (S_ISREG(st.st_mode)) {
            return target;
        }
        if (S_ISDIR(st.st_mode)) {
            throw EInOutError(Format("\"%s\" является папкой, а не файлом", path));
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            target.Kind = TTarget::WriteInto;
            return target;
        }
        throw EInOutError(Format("\"%s\" не является обычным файлом; файл не записан", path));
    }
}

// Removes the temporaries of saves of `name` whose process is gone: a save
// killed before its rename leaves its temporary where the file system has no
// unnamed files.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = "." + name + ".";
    const std::string_view suffix = ".tmp";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() < prefix.size() + suffix.size() + 3 ||
            !entryName.starts_with(prefix) || !entryName.ends_with(suffix)) {
            continue;
        }
        // PID.N
        const std::string_view middle =
            entryName.substr(prefix.size(), entryName.size() - prefix.size() - suffix.size());
        const std::size_t dot = middle.find('.');
        const auto digits = [](std::string_view text) {
            return !text.empty() && std::all_of(text.begin(), text.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dot == std::string_view::npos || !digits(middle.substr(0, dot)) ||
            !digits(middle.substr(dot + 1))) {
            continue;
        }
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(middle.data(), middle.data() + dot, pid);
        if (error != std::errc() || pid <= 0 || pid == ::getpid()) {
            continue;
        }
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// A name for a temporary of `target` beside it: ".NAME.PID.N.tmp".
fs::path TemporaryName(const fs::path& target) {
    std::string name = ".";
    name.append(target.filename().string())
        .append(".")
        .append(std::to_string(::getpid()))
        .append(".")
        .append(std::to_string(temporaryCounter++))
        .append(".tmp");
    return FolderOf(target) / name;
}

// An unnamed file gets its name through /proc/self/fd.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Writes into a FIFO or a device as it is: no temporary, no rename.
TFileStamp WriteInto(const std::string& path, const fs::path& file, std::string_view bytes) {
    // Without a reader a FIFO would keep the save waiting for ever: it is
    // opened without waiting first, and written waiting, as usual.
    TFd fd(::open(file.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            throw EInOutError(Format("Из канала \"%s\" никто не читает; файл не записан", path));
        }
        ThrowCreateError(path, error);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        ThrowWriteError(path, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        throw EInOutError(Format("\"%s\" является папкой, а не файлом", path));
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        throw EInOutError(Format("\"%s\" не является обычным файлом; файл не записан", path));
    }
    // A regular file reached through /proc (/dev/stdout redirected to a file)
    // is the end of an open file: appended to, as the shell's >> would.
    const int flags =
        (::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) | (S_ISREG(st.st_mode) ? O_APPEND : 0);
    if (::fcntl(fd.Get(), F_SETFL, flags) != 0) {
        ThrowWriteError(path, errno);
    }
    // A reader that goes away would end the program with SIGPIPE; the write
    // fails with EPIPE instead.
    sigset_t pipeSignal;
    sigset_t saved;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
    int error = WriteAll(fd.Get(), bytes);
    if (error == EPIPE && !sigismember(&saved, SIGPIPE)) {
        const timespec now{};
        while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (error == 0 && S_ISREG(st.st_mode) && ::fsync(fd.Get()) != 0) {
        error = errno;
    }
    if (error == 0 && ::fstat(fd.Get(), &st) != 0) {
        error = errno;
    }
    const int closeError = fd.Close();
    if (error == 0 && S_ISREG(st.st_mode)) {
        error = closeError;
    }
    if (error != 0) {
        ThrowWriteError(path, error);
    }
    return StampOf(st);
}

}  // namespace

void UseNamedTemporaries(bool on) {
    namedTemporaries = on;
}

TFileStamp FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return StampOf(st);
}

// One file of a group: its target, and its temporary until it is placed.
struct TFileGroupWriter::TPending {
    std::string Path;  // as the caller named it, for the messages
    TTarget Target;
    // WriteInto: the bytes Commit writes.
    std::string Bytes;
    // The temporary: open and unnamed, or named (Temp) once it has a name.
    TFd Fd;
    fs::path Temp;
    // A second name of the old file while a group is placed, to go back to.
    fs::path Backup;
    TFileStamp Written;

    TPending() = default;
    TPending(const TPending&) = delete;
    TPending& operator=(const TPending&) = delete;
    ~TPending() {
        Fd.Reset();
        if (!Temp.empty()) {
            (void)::unlink(Temp.c_str());
        }
        if (!Backup.empty()) {
            (void)::unlink(Backup.c_str());
        }
    }

    void Prepare(std::string_view bytes);
    // Gives the unnamed temporary its name beside the target.
    void Name();
};

void TFileGroupWriter::TPending::Prepare(std::string_view bytes) {
    if (Target.Exists) {
        // The rename would replace a file marked read-only as readily as any
        // other; the mark is the owner's "do not change", and editors keep it.
        if ((Target.Old.st_mode & 0222) == 0 || ::access(Target.File.c_str(), W_OK) != 0) {
            throw EInOutError(Format("Файл \"%s\" доступен только для чтения", Path));
        }
    }
    const fs::path folder = FolderOf(Target.File);
    RemoveStaleTemporaries(folder, Target.File.filename().string());
    // An unnamed file vanishes with a save killed before its rename.
    if (!namedTemporaries && CanNameUnnamedFiles()) {
        Fd.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (Fd.Get() < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            ThrowCreateError(Path, errno);
        }
    }
    while (Fd.Get() < 0) {
        const fs::path temp = TemporaryName(Target.File);
        Fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (Fd.Get() >= 0) {
            Temp = temp;
        } else if (errno != EEXIST) {
            ThrowCreateError(Path, errno);
        }
    }
    if (Target.Exists) {
        // The replacement keeps the owner and the permissions of the file it
        // replaces, as far as this user may give them.
        (void)::fchown(Fd.Get(), Target.Old.st_uid, Target.Old.st_gid);
        (void)::fchmod(Fd.Get(), Target.Old.st_mode & 07777);
    }
    int error = WriteAll(Fd.Get(), bytes);
    if (error == 0 && ::fsync(Fd.Get()) != 0) {
        error = errno;
    }
    struct stat st {};
    if (error == 0 && ::fstat(Fd.Get(), &st) != 0) {
        error = errno;
    }
    if (error == 0 && !Temp.empty()) {
        error = Fd.Close();
    }
    if (error != 0) {
        ThrowWriteError(Path, error);
    }
    Written = StampOf(st);
}

void TFileGroupWriter::TPending::Name() {
    if (!Temp.empty()) {
        return;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(Fd.Get());
    for (;;) {
        const fs::path temp = TemporaryName(Target.File);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            Temp = temp;
            break;
        }
        if (errno != EEXIST) {
            ThrowWriteError(Path, errno);
        }
    }
    Fd.Reset();
}

TFileGroupWriter::TFileGroupWriter() = default;
TFileGroupWriter::~TFileGroupWriter() = default;

void TFileGroupWriter::Add(const std::string& path, std::string_view bytes) {
    auto pending = std::make_unique<TPending>();
    pending->Path = path;
    pending->Target = ResolveTarget(path);
    if (pending->Target.Kind == TTarget::WriteInto) {
        pending->Bytes = bytes;
    } else {
        pending->Prepare(bytes);
    }
    pending_.push_back(std::move(pending));
}

std::vector<TFileStamp> TFileGroupWriter::Commit() {
    // The group is done with whatever happens here.
    const auto pending = std::move(pending_);
    pending_.clear();
    std::vector<TFileStamp> stamps(pending.size());
    // What is written into cannot be taken back: it comes first, so that its
    // failure leaves the files to replace as they were.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        TPending& p = *pending[i];
        if (p.Target.Kind == TTarget::WriteInto) {
            stamps[i] = WriteInto(p.Path, p.Target.File, p.Bytes);
        }
    }
    const auto replaced = std::count_if(pending.begin(), pending.end(), [](const auto& p) {
        return p->Target.Kind == TTarget::Replace;
    });
    for (const auto& p : pending) {
        if (p->Target.Kind != TTarget::Replace) {
            continue;
        }
        p->Name();
        // When one of several renames fails, the files already placed go
        // back to their old selves through a second name. A file system
        // without hard links cannot give one; its file is then placed
        // without a way back.
        if (replaced > 1 && p->Target.Exists) {
            for (;;) {
                const fs::path backup = TemporaryName(p->Target.File);
                if (::link(p->Target.File.c_str(), backup.c_str()) == 0) {
                    p->Backup = backup;
                    break;
                }
                if (errno != EEXIST) {
                    break;
                }
            }
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        TPending& p = *pending[i];
        if (p.Target.Kind != TTarget::Replace) {
            continue;
        }
        if (std::rename(p.Temp.c_str(), p.Target.File.c_str()) != 0) {
            const int error = errno;
            for (std::size_t j = 0; j < i; ++j) {
                TPending& placed = *pending[j];
                if (placed.Target.Kind != TTarget::Replace) {
                    continue;
                }
                if (!placed.Backup.empty()) {
                    if (std::rename(placed.Backup.c_str(), placed.Target.File.c_str()) == 0) {
                        placed.Backup.clear();
                    }
                } else if (!placed.Target.Exists) {
                    (void)::unlink(placed.Target.File.c_str());
                }
            }
            ThrowWriteError(p.Path, error);
        }
        p.Temp.clear();
        stamps[i] = p.Written;
    }
    // The renames reach the disk with the folders that hold them.
    for (const auto& p : pending) {
        if (p->Target.Kind == TTarget::Replace) {
            TFd folder(
                ::open(FolderOf(p->Target.File).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.Get() >= 0) {
                (void)::fsync(folder.Get());
            }
        }
    }
    return stamps;
}

TFileStamp WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TFileGroupWriter group;
    group.Add(path, bytes);
    return group.Commit().front();
}

}  // namespace kadrix
