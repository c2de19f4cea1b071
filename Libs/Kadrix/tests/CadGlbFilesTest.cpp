// Saves as hostile file systems meet them: links, FIFOs, devices, folders,
// saves killed half-way, a second file of a group that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CadGlbInternal.h"
#include "KadrixTestUtil.h"

namespace kadrix {
namespace {

using test_util::ErrorText;
using test_util::TempDir;

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return Sorted(names);
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Saves make named temporaries for the life of the guard.
class NamedTemporaries {
  public:
    NamedTemporaries() { UseNamedTemporaries(true); }
    ~NamedTemporaries() { UseNamedTemporaries(false); }
    NamedTemporaries(const NamedTemporaries&) = delete;
    NamedTemporaries& operator=(const NamedTemporaries&) = delete;
};

// Writing through a link writes the file at the end of its chain, with the
// temporary beside that file; the links stay as they were.
TEST(SaveTest, LinksAreWrittenThroughAndStayLinks) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("проекты/архив"));
    const std::string target = dir.File("проекты/архив/отчет.txt");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string written;                                     // the name the save gets
    };
    const Case cases[] = {
        {"absolute", {{"a.txt", target}}, "a.txt"},
        {"relative, in another folder", {{"проекты/b.txt", "архив/отчет.txt"}}, "проекты/b.txt"},
        {"chain", {{"c1.txt", "проекты/b.txt"}, {"c2.txt", "c1.txt"}}, "c2.txt"},
    };
    for (const Case& c : cases) {
        WriteFileAtomically(target, "прежний");
        ::chmod(target.c_str(), 0640);
        for (const auto& [link, holds] : c.links) {
            std::filesystem::remove(dir.File(link));
            ASSERT_EQ(::symlink(holds.c_str(), dir.File(link).c_str()), 0) << c.name;
        }
        const TFileStamp stamp = WriteFileAtomically(dir.File(c.written), c.name);
        EXPECT_EQ(ReadWholeFile(target), c.name);
        EXPECT_EQ(stamp, FileStamp(target)) << c.name;
        for (const auto& [link, holds] : c.links) {
            EXPECT_TRUE(IsLink(dir.File(link))) << c.name;
            EXPECT_EQ(std::filesystem::read_symlink(dir.File(link)).string(), holds) << c.name;
        }
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640U) << c.name;
        EXPECT_EQ(NamesIn(dir.File("проекты/архив")), std::vector<std::string>{"отчет.txt"})
            << c.name;
    }
}

// What a save cannot write as a file is refused with its message, and
// nothing changes in its folder.
TEST(SaveTest, TargetsThatAreNoFileAreRefused) {
    TempDir dir;
    ::mkdir(dir.File("папка").c_str(), 0755);
    ::symlink("папка", dir.File("к папке").c_str());
    ::symlink("нет/такого.txt", dir.File("висячая").c_str());
    ::symlink("петля2", dir.File("петля1").c_str());
    ::symlink("петля1", dir.File("петля2").c_str());
    ::mkfifo(dir.File("канал").c_str(), 0644);
    const auto before = Sorted(dir.Names());
    const std::pair<std::string, std::string> cases[] = {
        {"", "Не задано имя файла"},
        {dir.File("папка"), "\"" + dir.File("папка") + "\" является папкой, а не файлом"},
        {dir.File("к папке"), "\"" + dir.File("к папке") + "\" является папкой, а не файлом"},
        {dir.File("висячая"), "Файл \"" + dir.File("висячая") +
                                  "\" - символическая ссылка на несуществующий файл \"" +
                                  dir.File("нет/такого.txt") + "\"; файл не записан"},
        {dir.File("петля1"), "Файл \"" + dir.File("петля1") +
                                 "\": слишком много символических ссылок подряд; файл не записан"},
        {dir.File("канал"),
         "Из канала \"" + dir.File("канал") + "\" никто не читает; файл не записан"},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_EQ(ErrorText([&] { WriteFileAtomically(path, "текст"); }), message);
    }
    EXPECT_EQ(Sorted(dir.Names()), before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("папка")));
}

TEST(SaveTest, FifoWithAReaderGetsTheBytes) {
    TempDir dir;
    const std::string fifo = dir.File("канал");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileAtomically(fifo, "отчет в канал");
    std::string got(64, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, "отчет в канал");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The character device `name` (1, minor) a test writes: as root its own node,
// as a save that replaced it would replace the system's /dev/null; the
// system's otherwise, which a user cannot replace. A folder mounted without
// devices keeps the system's too.
std::string Device(const TempDir& dir, const char* name, unsigned minor) {
    const std::string node = dir.File(name);
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        ::unlink(node.c_str());
    }
    return std::string("/dev/") + name;
}

// A device is written into, never replaced by a file; a full one says so.
TEST(SaveTest, DevicesAreWrittenIntoAndStayDevices) {
    TempDir dir;
    const std::string null = Device(dir, "null", 3);
    const std::string full = Device(dir, "full", 7);
    struct stat before {};
    ASSERT_EQ(::lstat(null.c_str(), &before), 0);
    EXPECT_EQ(ErrorText([&] { WriteFileAtomically(null, "отчет"); }), "<no error>");
    EXPECT_EQ(ErrorText([&] { WriteFileAtomically(full, "отчет"); }),
              "Недостаточно места на диске для записи файла \"" + full + "\"");
    for (const std::string& device : {null, full}) {
        struct stat st {};
        ASSERT_EQ(::lstat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
    }
    struct stat after {};
    ASSERT_EQ(::lstat(null.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// Runs a save of `bytes` over `path` in a child process that dies inside the
// write of its temporary (the file size limit ends it with SIGXFSZ, as a
// crash or a kill would), and answers the child's process id.
pid_t SaveKilledHalfWay(const std::string& path, const std::string& bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            WriteFileAtomically(path, bytes);
        } catch (...) {
        }
        ::_exit(0);  // not reached: the save dies in its write
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    return child;
}

TEST(SaveTest, KilledSaveLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("проект.rrc");
    WriteFileAtomically(path, "прежний");
    SaveKilledHalfWay(path, std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile(path), "прежний");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"проект.rrc"});
}

// Without unnamed files a killed save leaves its temporary; the next save of
// the same file removes those whose process is gone, and no other.
TEST(SaveTest, NextSaveRemovesTheTemporariesOfDeadSaves) {
    const NamedTemporaries named;
    TempDir dir;
    const std::string path = dir.File("проект.rrc");
    WriteFileAtomically(path, "прежний");
    const pid_t dead = SaveKilledHalfWay(path, std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile(path), "прежний");
    const auto names = Sorted(dir.Names());
    ASSERT_EQ(names.size(), 2U);
    EXPECT_TRUE(names[0].starts_with(".проект.rrc." + std::to_string(dead) + "."));

    // Temporaries of a live process and of another file stay.
    const std::string live = ".проект.rrc." + std::to_string(::getppid()) + ".3.tmp";
    const std::string other = ".другой.rrc." + std::to_string(dead) + ".3.tmp";
    WriteFileAtomically(dir.File(live), "");
    WriteFileAtomically(dir.File(other), "");
    ::chmod(path.c_str(), 0604);
    WriteFileAtomically(path, "новый");
    EXPECT_EQ(ReadWholeFile(path), "новый");
    EXPECT_EQ(Sorted(dir.Names()), Sorted({other, live, "проект.rrc"}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604U);
}

// A group of files is placed whole or not at all: a second file that cannot
// be written (here the file size limit, as a full disk) leaves the first as
// it was, and no temporary of either.
TEST(SaveTest, GroupWithAFileThatCannotBeWrittenChangesNone) {
    for (const bool named : {false, true}) {
        UseNamedTemporaries(named);
        TempDir dir;
        const std::string first = dir.File("first.dbf");
        const std::string second = dir.File("second.dbf");
        WriteFileAtomically(first, "первый");
        WriteFileAtomically(second, "второй");
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1024, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string error = ErrorText([&] {
            TFileGroupWriter group;
            group.Add(first, std::string(100, 'a'));
            group.Add(second, std::string(2048, 'b'));
            group.Commit();
        });
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
        EXPECT_EQ(error, "Ошибка записи файла \"" + second + "\": File too large");
        EXPECT_EQ(ReadWholeFile(first), "первый") << named;
        EXPECT_EQ(ReadWholeFile(second), "второй") << named;
        EXPECT_EQ(Sorted(dir.Names()), Sorted({"first.dbf", "second.dbf"})) << named;

        TFileGroupWriter group;
        group.Add(first, "1");
        group.Add(second, "2");
        EXPECT_EQ(ReadWholeFile(first), "первый");
        const std::vector<TFileStamp> stamps = group.Commit();
        EXPECT_EQ(ReadWholeFile(first), "1");
        EXPECT_EQ(ReadWholeFile(second), "2");
        EXPECT_EQ(stamps, (std::vector<TFileStamp>{FileStamp(first), FileStamp(second)}));
        EXPECT_EQ(Sorted(dir.Names()), Sorted({"first.dbf", "second.dbf"})) << named;
    }
    UseNamedTemporaries(false);
}

}  // namespace
}  // namespace kadrix
