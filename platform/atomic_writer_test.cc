#include "platform/atomic_writer.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/system.h"
#include "platform/test_dir.h"
#include "platform/text_reader.h"

namespace platform {
namespace {

// The path is joined with the system's own separator, which the temporary name must split at.
TEST(AtomicWriter, TargetChangesOnlyOnCommit) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  std::string path = join_path(dir, "page.htm");
  write_file(path, "old");
  for (std::string text : {"new ", "newer "}) {  // the second commit replaces what the first wrote
    std::string before = read_file(path);
    AtomicWriter out;
    ASSERT_TRUE(out.open(path));
    out.write(text);
    out.write_int(-42);
    out.put('\n');
    EXPECT_EQ(read_file(path), before);
    ASSERT_TRUE(out.commit());
    // The system's own line end, whatever the C runtime makes of a line feed.
    EXPECT_EQ(read_file(path), text + "-42" + (kIsWindows ? "\r\n" : "\n"));
    EXPECT_EQ(entries(dir).size(), 1u);  // no temporary file stays behind
  }
}

TEST(AtomicWriter, DiscardKeepsTheOldFileAndLeavesNothing) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  std::string path = dir + "/x.bak";
  write_file(path, "old");
  {
    AtomicWriter out;
    ASSERT_TRUE(out.open(path));
    out.write(std::string(200000, 'y'));  // several buffers reach the temporary file
  }
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(entries(dir).size(), 1u);
}

// Each name in `dir` with its bytes; hidden names included, so a temporary left behind shows.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& name : entries(dir))
    names.push_back(name + "=" + read_file(dir + "/" + name));
  return names;
}

// Adds to `batch` a complete file dir/NAME holding "new NAME" for each of `names`.
void add_new_files(AtomicBatch& batch, const std::string& dir,
                   std::initializer_list<const char*> names) {
  for (const char* name : names) {
    AtomicWriter out;
    ASSERT_TRUE(batch.open(out, dir + "/" + name));
    out.write(std::string("new ") + name);
    ASSERT_TRUE(batch.add(out, name));
    EXPECT_FALSE(out.is_open());
  }
}

TEST(AtomicBatch, NoTargetChangesBeforeCommitThenAllInOrder) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  write_file(dir + "/a", "old a");
  write_file(dir + "/b", "old b");
  {
    AtomicBatch batch;
    add_new_files(batch, dir, {"a", "b", "c"});
    EXPECT_EQ(batch.size(), 3u);
    EXPECT_EQ(read_file(dir + "/a"), "old a");
    EXPECT_EQ(entries(dir).size(), 5u);  // two targets and three complete temporaries
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(batch.size(), 0u);
  }
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"a=new a", "b=new b", "c=new c"}));
}

TEST(AtomicBatch, ABatchNotCommittedLeavesEveryTargetAsItWas) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  write_file(dir + "/a", "old a");
  {
    AtomicBatch batch;
    AtomicWriter out;
    ASSERT_TRUE(batch.open(out, dir + "/a"));
    out.write("new a");
    ASSERT_TRUE(batch.add(out, "a"));
    // One writer reused for the next file; this one is never added.
    ASSERT_TRUE(batch.open(out, dir + "/b"));
    out.write("new b");
  }
  EXPECT_EQ(listing(dir), std::vector<std::string>{"a=old a"});
}

TEST(AtomicBatch, AFolderInATargetsPlaceFailsTheBatchBeforeAnyRename) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  ASSERT_TRUE(ensure_directory(dir + "/b"));  // no file can be renamed over a folder
  write_file(dir + "/a", "old a");
  write_file(dir + "/c", "old c");
  AtomicBatch batch;
  add_new_files(batch, dir, {"a", "b", "c"});
  std::string err;
  std::string failed;
  EXPECT_FALSE(batch.commit(&err, &failed));
  EXPECT_EQ(failed, "b");
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"a=old a", "b=", "c=old c"}));
}

// A dry run writes nothing, and fails where the real batch would fail, with its reason: a folder
// missing or no folder, a folder in a file's place. Each folder is judged once.
TEST(AtomicBatch, ADryRunTouchesNoFileAndForeseesWhereTheRealOneStops) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  write_file(dir + "/a", "old a");
  std::filesystem::create_directory(dir + "/folder");
  AtomicBatch batch(AtomicBatch::kDryRun);
  AtomicWriter out;
  std::string err;
  ASSERT_TRUE(batch.open(out, dir + "/a"));
  out.write(std::string(3 * AtomicWriter::kBufferSize, 'x'));
  ASSERT_TRUE(batch.add(out, "a"));
  EXPECT_FALSE(batch.open(out, dir + "/no/b", LineEnd::kPlatform, 0666, &err));
  EXPECT_EQ(err, std::strerror(ENOENT));
  EXPECT_TRUE(batch.open(out, dir + "/no/c"));  // the missing folder was named already
  EXPECT_FALSE(batch.ensure_directory(dir + "/a", &err));
  EXPECT_EQ(err, std::strerror(ENOTDIR));
  ASSERT_TRUE(batch.ensure_directory(dir + "/new"));
  ASSERT_TRUE(batch.open(out, dir + "/new/d"));  // in the folder the run would have made
  ASSERT_TRUE(batch.add(out, "d"));
  ASSERT_TRUE(batch.commit(&err));
  ASSERT_TRUE(batch.open(out, dir + "/folder"));  // the folder is found when the batch commits
  ASSERT_TRUE(batch.add(out, "page folder"));
  std::string failed;
  EXPECT_FALSE(batch.commit(&err, &failed));
  EXPECT_EQ(err, std::strerror(EISDIR));
  EXPECT_EQ(failed, "page folder");
  EXPECT_EQ(entries(dir), (std::set<std::string>{"a", "folder"}));
  EXPECT_EQ(read_file(dir + "/a"), "old a");
  EXPECT_EQ(foresee_replace(dir + "/a"), 0);
  EXPECT_EQ(foresee_replace(dir + "/folder"), EISDIR);
  EXPECT_EQ(foresee_replace(dir + "/a/x"), ENOTDIR);
}

TEST(AtomicWriter, CrLfLineEndsForCommandScripts) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  AtomicWriter out;
  ASSERT_TRUE(out.open(dir + "/tuk2.bat", LineEnd::kCrLf));
  out.write("cd lynx\ncd ..\n");
  out.put('\n');
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(dir + "/tuk2.bat"), "cd lynx\r\ncd ..\r\n\r\n");

  // Pieces of every kind across the buffer's end: a line feed as its last byte, so that the
  // carriage return and the line feed fall on either side, empty lines, text without line feed.
  std::string expected;
  ASSERT_TRUE(out.open(dir + "/times.csv", LineEnd::kCrLf));
  for (int line = 0; expected.size() < 3 * AtomicWriter::kBufferSize; ++line) {
    const std::string piece = std::string(static_cast<std::size_t>(line * 7919 % 300), 'x') +
                              (line % 3 ? "\n" : "\n\n") + (line % 5 ? "" : "tail");
    out.write(piece);
    for (char c : piece) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const std::size_t to_end =
      AtomicWriter::kBufferSize - expected.size() % AtomicWriter::kBufferSize;
  out.write(std::string(to_end - 1, 'y') + "\n\nz");
  expected += std::string(to_end - 1, 'y') + "\r\n\r\nz";
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(dir + "/times.csv"), expected);
}

TEST(AtomicWriter, MissingDirectoryIsAnError) {
  AtomicWriter out;
  std::string err;
  EXPECT_FALSE(
      out.open(::testing::TempDir() + "no/such/dir/page.htm", LineEnd::kPlatform, 0666, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(out.commit(&err));
}

// Only the names a writer makes are ever removed: an operator's file that merely looks like one
// (a ".tmp-" in its name, numbers after it, a check of another name) stays.
TEST(AtomicWriter, TemporariesOfDeadProcessesAreRemoved) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  // pid 2^31-2 is far above any pid the kernel hands out, so it is never running.
  const std::int64_t dead_pid = 2147483646;
  const std::string dead = std::to_string(dead_pid);
  const std::string ours = temporary_name(dead_pid, 0);
  const std::string check = ours.substr(ours.rfind('-'));  // "-CCCC"
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {ours, true},
      {temporary_name(dead_pid, 4294967295u), true},
      {temporary_name(1, 17), !process_running(1)},
      {temporary_name(current_process_id(), 7), false},  // a running writer's
      {".tmp-" + dead + "-0", false},                    // no check
      {".tmp-" + dead + "-1" + check, false},            // the check of another number
      {".tmp-" + dead + "-00" + check, false},
      {".tmp-0" + dead + "-0" + check, false},
      {".tmp-+" + dead + "-0" + check, false},
      {ours + "x", false},
      {ours + ".bak", false},
      {"x" + ours, false},
      {".page.htm" + ours, false},  // the longer form of earlier versions
      {".notes.tmp-2024-12", false},
      {".draft.tmp-1999-1", false},
      {".tmp-2024-12", false},
      {".tmp-notours", false},
      {".tmp--1", false},
      {"page.htm", false},
  };
  for (const auto& c : cases) write_file(dir + "/" + c.name, "x");
  remove_stale_temporaries(dir);
  int kept = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(read_file(dir + "/" + c.name), c.removed ? "" : "x") << c.name;
    kept += !c.removed;
  }
  EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kept));
}

// What a writer leaves behind when it is killed is a name the cleanup knows.
TEST(AtomicWriter, ATemporaryIsNamedAsTheCleanupKnowsIt) {
  const TestDir test_dir;
  AtomicWriter out;
  ASSERT_TRUE(out.open(test_dir.path("page.htm")));
  const std::set<std::string> names = entries(test_dir.root());
  ASSERT_EQ(names.size(), 1u);
  const std::string& name = *names.begin();
  const std::string prefix = ".tmp-" + std::to_string(current_process_id()) + "-";
  ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
  const std::string n = name.substr(prefix.size(), name.rfind('-') - prefix.size());
  EXPECT_EQ(name, temporary_name(current_process_id(), std::stoul(n)));
}

// The temporary file must fit wherever its target fits, also beside a target whose name takes all
// 255 bytes a name may have; and it stays in the target's folder, so the rename is atomic.
TEST(AtomicWriter, TemporaryNameFitsBesideTheLongestTarget) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  for (std::size_t length : {1u, 254u, 255u}) {
    std::string path = dir + "/" + std::string(length, 'n');
    AtomicWriter out;
    std::string err;
    ASSERT_TRUE(out.open(path, LineEnd::kPlatform, 0666, &err)) << length << ": " << err;
    out.write("text");
    for (const std::string& name : entries(dir)) {
      if (name.rfind(".tmp-", 0) == 0) {
        EXPECT_LE(name.size(), 30u) << name;
      }
    }
    ASSERT_TRUE(out.commit(&err)) << length << ": " << err;
    EXPECT_EQ(read_file(path), "text");
  }
  EXPECT_EQ(entries(dir).size(), 3u);
}

// A history kept elsewhere through a chain of links (one of them relative) keeps its links and its
// target's permission bits; a file that does not exist yet gets the mode asked for, less the umask.
TEST(AtomicWriter, InPlaceReplacesTheLinksTargetAndKeepsItsMode) {
#ifdef _WIN32
  GTEST_SKIP() << kNotOnThisSystem << "Windows keeps no permission bits, and links need rights";
#else
  namespace fs = std::filesystem;
  const TestDir test_dir;
  fs::create_directories(test_dir.path("kept"));
  const std::string target = test_dir.path("kept/history.txt");
  const std::string link = test_dir.path("changes.txt"), hop = test_dir.path("hop.txt");
  write_file(target, "old\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("kept/history.txt", hop);
  fs::create_symlink(hop, link);
  for (const char* text : {"new\n", "newer\n"}) {
    AtomicWriter out;
    std::string err;
    ASSERT_TRUE(out.open_in_place(link, LineEnd::kPlatform, 0666, &err)) << err;
    out.write(text);
    ASSERT_TRUE(out.commit(&err)) << err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(hop));
    EXPECT_EQ(read_file(target), text);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(test_dir.path("kept")), {}), 1);

  const mode_t umask = ::umask(022);
  ::umask(umask);
  AtomicWriter out;
  ASSERT_TRUE(out.open_in_place(test_dir.path("fresh.txt"), LineEnd::kPlatform, 0640));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(static_cast<unsigned>(fs::status(test_dir.path("fresh.txt")).permissions()),
            0640u & ~static_cast<unsigned>(umask));
#endif
}

// A virus scanner or a web server may hold a page or saved file open for a moment: reading it and
// replacing it wait until it is free, and fail as usual when it stays held.
TEST(HeldFile, IsReadAndReplacedOnceTheOtherProgramLetsGo) {
#ifndef _WIN32
  GTEST_SKIP() << kNotOnThisSystem
               << "only Windows keeps a file that is open elsewhere from being opened or replaced";
#else
  const TestDir test_dir;
  const std::string path = test_dir.path("p.bak");
  write_file(path, "old");
  auto hold = [&path] {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    return file;
  };
  auto let_go_soon = [](HANDLE file) {
    return std::thread([file] {
      ::Sleep(300);
      ::CloseHandle(file);
    });
  };
  std::string err;
  {
    std::thread other = let_go_soon(hold());
    TextReader in;
    EXPECT_TRUE(in.open(path, &err)) << err;
    other.join();
  }
  {
    std::thread other = let_go_soon(hold());
    AtomicWriter out;
    ASSERT_TRUE(out.open(path));
    out.write("new");
    EXPECT_TRUE(out.commit(&err)) << err;
    other.join();
    EXPECT_EQ(read_file(path), "new");
  }
  HANDLE held = hold();
  TextReader in;
  EXPECT_FALSE(in.open(path, &err));
  AtomicWriter out;
  ASSERT_TRUE(out.open(path));
  out.write("newer");
  EXPECT_FALSE(out.commit(&err));
  EXPECT_EQ(err, "Permission denied");
  ::CloseHandle(held);
  EXPECT_EQ(read_file(path), "new");
#endif
}

// A run may hold many files in one folder open at once; each gets a temporary of its own.
TEST(AtomicWriter, ManyOpenWritersInOneFolder) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  constexpr int kWriters = 300;
  std::vector<AtomicWriter> out(kWriters);
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(out[i].open(dir + "/p" + std::to_string(i % 150) + (i < 150 ? ".htm" : ".bak")));
    out[i].write_int(i);
  }
  EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kWriters));
  for (AtomicWriter& w : out) ASSERT_TRUE(w.commit());
  EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kWriters));
  EXPECT_EQ(read_file(dir + "/p7.bak"), "157");
}

// A file put in place over a regular file swaps names with it where the system can, so the old
// version is left under the new one's temporary name; anything else in the target's place meets
// the plain rename's answer: a missing target is created, a folder is refused and stays.
TEST(PutInPlace, ExchangesOnlyWithARegularFile) {
  const TestDir test_dir;
  const std::string from = test_dir.path(temporary_name(current_process_id(), 1));
  const std::string to = test_dir.path("page.htm");
  bool old_left = true;
  write_file(from, "new");
  ASSERT_EQ(put_in_place(from, to, &old_left), 0);
  EXPECT_FALSE(old_left);  // nothing to exchange with
  EXPECT_EQ(read_file(to), "new");
  write_file(from, "newer");
  ASSERT_EQ(put_in_place(from, to, &old_left), 0);
  EXPECT_EQ(read_file(to), "newer");
  EXPECT_EQ(entries(test_dir.root()).size(), old_left ? 2u : 1u);
  if (old_left) {
    EXPECT_EQ(read_file(from), "new");
  }
  std::remove(from.c_str());
  ASSERT_TRUE(ensure_directory(test_dir.path("dir")));
  write_file(from, "x");
  EXPECT_NE(put_in_place(from, test_dir.path("dir"), &old_left), 0);
  EXPECT_FALSE(old_left);
  EXPECT_EQ(entries(test_dir.path("dir")).size(), 0u);
  EXPECT_EQ(read_file(from), "x");
}

TEST(RenameToNewName, NeverReplacesAFile) {
  const TestDir test_dir;
  const std::string a = test_dir.path("a"), b = test_dir.path("b"), c = test_dir.path("c");
  write_file(a, "a");
  write_file(b, "b");
  EXPECT_EQ(rename_to_new_name(a, b), EEXIST);
  EXPECT_EQ(read_file(a), "a");
  EXPECT_EQ(read_file(b), "b");
  EXPECT_EQ(rename_to_new_name(a, c), 0);
  EXPECT_EQ(read_file(c), "a");
  EXPECT_EQ(entries(test_dir.root()), (std::set<std::string>{"b", "c"}));
}

// Writers and batches given a remover replace their targets as without one, hand the old versions
// over, and leave nothing behind once the remover is done: also beyond what its threads take at
// once, and for a batch that fails half way.
TEST(OldVersionRemover, TargetsTakeTheNewTextAndNothingStays) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  constexpr int kFiles = 100;
  {
    OldVersionRemover remover;
    for (int i = 0; i < kFiles; ++i) {
      std::string path = dir + "/p" + std::to_string(i) + ".bak";
      if (i % 10 != 0) write_file(path, "old");  // some are new
      AtomicWriter out;
      ASSERT_TRUE(out.open(path));
      out.write_int(i);
      ASSERT_TRUE(out.commit(nullptr, &remover));
      EXPECT_EQ(read_file(path), std::to_string(i));
    }
    AtomicBatch batch(AtomicBatch::kWrite, &remover);
    add_new_files(batch, dir, {"p1.bak", "p2.bak", "a"});
    ASSERT_TRUE(batch.commit());
    // The folder of the second file goes away before the batch is put in place.
    ASSERT_TRUE(ensure_directory(dir + "/d"));
    AtomicBatch failing(AtomicBatch::kWrite, &remover);
    add_new_files(failing, dir, {"p3.bak", "d/x", "p4.bak"});
    ASSERT_EQ(std::filesystem::remove_all(dir + "/d"), 2u);
    EXPECT_FALSE(failing.commit());
    EXPECT_EQ(read_file(dir + "/p3.bak"), "new p3.bak");
    EXPECT_EQ(read_file(dir + "/p4.bak"), "4");
  }
  EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kFiles + 1));
  EXPECT_EQ(read_file(dir + "/p7.bak"), "7");
  EXPECT_EQ(read_file(dir + "/p2.bak"), "new p2.bak");
}

// Files prepared with spares are written over the old versions that earlier exchanges left, and
// hold exactly their new text, shorter or longer than the spare's. A spare that another name
// shares, or whose bits differ from a new file's, is never written over: the other name keeps its
// text, and no later file takes those bits.
TEST(SpareFiles, LaterFilesAreWrittenOverEarlierOldVersions) {
#ifdef _WIN32
  GTEST_SKIP() << kNotOnThisSystem << "files are put in place by renaming";
#else
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  {
    const std::string from = test_dir.path(temporary_name(current_process_id(), 1));
    write_file(from, "new");
    write_file(test_dir.path("probe"), "old");
    bool old_left = false;
    ASSERT_EQ(put_in_place(from, test_dir.path("probe"), &old_left), 0);
    if (!old_left) GTEST_SKIP() << kNotOnThisSystem << "this file system cannot exchange";
    std::remove(from.c_str());
    std::remove(test_dir.path("probe").c_str());
  }
  auto inode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
  };
  constexpr int kFiles = 40;
  const std::string linked = test_dir.path("linked");
  std::set<ino_t> old_versions;
  int written_over = 0;
  {
    OldVersionRemover remover;
    SpareFiles spares(remover);
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = test_dir.path("p" + std::to_string(i) + ".bak");
      const std::string old_text(i % 2 ? 3000 : 5, 'o');
      const std::string text(i % 2 ? 7 : 2000, static_cast<char>('a' + i % 26));
      write_file(path, old_text);
      if (i == 10) {
        ASSERT_EQ(::link(path.c_str(), linked.c_str()), 0);
      }
      if (i == 20) {
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
      }
      old_versions.insert(inode(path).st_ino);
      AtomicWriter out;
      ASSERT_TRUE(out.prepare(path, text, LineEnd::kAsWritten, 0666, nullptr, &spares));
      EXPECT_EQ(read_file(path), old_text);
      ASSERT_TRUE(out.commit(nullptr, &remover));
      EXPECT_EQ(read_file(path), text);
      const struct stat now = inode(path);
      if (old_versions.count(now.st_ino) != 0) ++written_over;
      EXPECT_NE(now.st_mode & 0777, 0600u) << path;
    }
  }
  EXPECT_GE(written_over, kFiles - 4);
  EXPECT_EQ(read_file(linked), std::string(5, 'o'));
  EXPECT_EQ(entries(dir).size(), static_cast<std::size_t>(kFiles + 1));
#endif
}

// A remover with a folder to keep old versions in waits for no disk at its end: whatever it has
// not removed by then goes into that folder, so the site's folder holds only its files. What an
// earlier run left, handed over as such, is gone once wait_for_left() returns.
TEST(OldVersionRemover, WhatIsNotRemovedAtTheEndIsKeptOutsideTheSite) {
  const TestDir test_dir;
  const std::string& keep = test_dir.root();
  const std::string site = test_dir.path("html");
  ASSERT_TRUE(ensure_directory(site));
  const std::int64_t dead_pid = 2147483646;  // never running
  const std::vector<std::string> left = {join_path(keep, temporary_name(dead_pid, 1)),
                                         join_path(site, temporary_name(dead_pid, 2))};
  for (const std::string& path : left) write_file(path, "left");
  std::set<std::string> targets;
  {
    OldVersionRemover remover(keep);
    remover.remove_left(left);
    for (int i = 0; i < 100; ++i) {
      const std::string name = "p" + std::to_string(i) + ".htm";
      targets.insert(name);
      write_file(join_path(site, name), "old");
      AtomicWriter out;
      ASSERT_TRUE(out.open(join_path(site, name)));
      out.write_int(i);
      ASSERT_TRUE(out.commit(nullptr, &remover));
    }
    AtomicBatch batch(AtomicBatch::kWrite, &remover);
    add_new_files(batch, site, {"p1.htm", "p2.htm", "a.htm"});
    targets.insert("a.htm");
    ASSERT_TRUE(batch.commit());
    remover.wait_for_left();
    for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  EXPECT_EQ(entries(site), targets);
  EXPECT_EQ(read_file(join_path(site, "p7.htm")), "7");
  EXPECT_EQ(read_file(join_path(site, "p2.htm")), "new p2.htm");
  // Only old versions of this run are kept, under the names the cleanup knows.
  const std::string prefix = ".tmp-" + std::to_string(current_process_id()) + "-";
  std::vector<std::string> kept;
  for (const std::string& name : entries(keep)) {
    if (name == "html") continue;
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    const std::string n = name.substr(prefix.size(), name.rfind('-') - prefix.size());
    EXPECT_EQ(name, temporary_name(current_process_id(), std::stoul(n)));
    kept.push_back(join_path(keep, name));
  }
  // The next run hands them over as left, and they go.
  {
    OldVersionRemover next(keep);
    next.remove_left(kept);
    next.wait_for_left();
  }
  EXPECT_EQ(entries(keep), std::set<std::string>{"html"});
}

// The files of a folder made apart, in the folder the remover keeps old versions in: the site's
// folder never holds anything but its files, before the commit, after it, and after a commit
// that fails half way, and each old version is kept at once, where the next run finds it.
TEST(AtomicBatch, FilesMadeApartLeaveNothingInTheirFolder) {
  const TestDir test_dir;
  const std::string& keep = test_dir.root();
  const std::string site = test_dir.path("html");
  ASSERT_TRUE(ensure_directory(site));
  write_file(join_path(site, "a.htm"), "old a");
  write_file(join_path(site, "b.htm"), "old b");
  {
    OldVersionRemover remover(keep);
    AtomicBatch batch(AtomicBatch::kWrite, &remover);
    const bool apart = batch.make_files_apart(site, keep);
    EXPECT_EQ(apart, !kIsWindows);
    add_new_files(batch, site, {"a.htm", "b.htm", "c.htm"});
    AtomicWriter same;
    ASSERT_TRUE(batch.open_unless_same(same, join_path(site, "a.htm")));
    same.write("new a, once more, long enough to be compared");
    ASSERT_TRUE(batch.add(same, "a again"));
    if (apart) {
      EXPECT_EQ(entries(site), (std::set<std::string>{"a.htm", "b.htm"}));
      EXPECT_EQ(entries(keep).size(), 5u);  // html and the four temporaries
    }
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(listing(site),
              (std::vector<std::string>{"a.htm=new a, once more, long enough to be compared",
                                        "b.htm=new b.htm", "c.htm=new c.htm"}));
    // A batch refused for a folder in a target's place puts nothing in place, and its
    // temporaries go.
    ASSERT_TRUE(ensure_directory(join_path(site, "d")));
    AtomicBatch failing(AtomicBatch::kWrite, &remover);
    failing.make_files_apart(site, keep);
    add_new_files(failing, site, {"c.htm", "e.htm"});
    ASSERT_TRUE(std::filesystem::remove(join_path(site, "d")));
    add_new_files(failing, site, {"d"});
    ASSERT_TRUE(ensure_directory(join_path(site, "d")));
    EXPECT_FALSE(failing.commit());
    EXPECT_EQ(entries(site), (std::set<std::string>{"a.htm", "b.htm", "c.htm", "d"}));
  }
  std::set<std::string> old;
  for (const std::string& name : entries(keep)) {
    if (name != "html") old.insert(read_file(join_path(keep, name)));
  }
  // Exchanged on Linux; elsewhere each old version was freed as its file was put in place.
  if (!kIsWindows) {
    EXPECT_EQ(old, (std::set<std::string>{"old a", "old b", "new a.htm"}));
  }
}

// Only a folder that gives its files nothing a folder elsewhere would not takes files made apart.
TEST(MadeAlikeIn, OnlyFoldersThatGiveAFileNothingOfTheirOwn) {
  const TestDir test_dir;
  const std::string plain = test_dir.path("plain");
  const std::string group = test_dir.path("group");
  ASSERT_TRUE(ensure_directory(plain));
  ASSERT_TRUE(ensure_directory(group));
  std::filesystem::permissions(group, std::filesystem::perms::set_gid,
                               std::filesystem::perm_options::add);
  const struct {
    std::string dir, from;
    bool alike;
  } cases[] = {
      {plain, test_dir.root(), !kIsWindows},
      {plain, plain, !kIsWindows},
      {group, test_dir.root(), false},
      {test_dir.root(), group, false},
      {test_dir.path("missing"), test_dir.root(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(made_alike_in(c.dir, c.from), c.alike) << c.dir;
}

// Told to end when idle, the remover's threads still free what they were handed; what comes
// after it is removed at once, and nothing handed over is left in the site's folder.
TEST(OldVersionRemover, EndingWhenIdleStillRemovesEverything) {
  const TestDir test_dir;
  const std::string& keep = test_dir.root();
  const std::string site = test_dir.path("html");
  ASSERT_TRUE(ensure_directory(site));
  std::vector<std::string> handed;
  for (std::uint32_t i = 0; i < 40; ++i) {
    handed.push_back(join_path(site, temporary_name(current_process_id(), i)));
    write_file(handed.back(), "old");
  }
  {
    OldVersionRemover remover(keep);
    remover.remove(std::vector<std::string>(handed.begin(), handed.end() - 1));
    remover.end_when_idle();
    remover.remove(handed.back());
    EXPECT_FALSE(std::filesystem::exists(handed.back()));
  }
  EXPECT_EQ(entries(site), std::set<std::string>{});
}

// A file of the batch whose target already holds its bytes is left alone: no temporary, no
// rename. Any difference (one byte, the length, no target) replaces it, and so does a text too
// long for the buffer, which is never compared.
TEST(AtomicBatch, AFileThatChangesNothingLeavesItsTargetAlone) {
  const TestDir test_dir;
  const std::string path = test_dir.path("p.htm");
  const std::string big(AtomicWriter::kBufferSize + 1, 'b');
  const struct {
    const char* what;
    std::string before;  // empty: no target
    std::string text;
    bool replaced;
  } cases[] = {
      {"same", "<p>same</p>", "<p>same</p>", false},
      {"one byte", "<p>same</p>", "<p>sane</p>", true},
      {"longer", "<p>same</p>", "<p>same</p>\n", true},
      {"shorter", "<p>same</p>\n", "<p>same</p>", true},
      {"no target", "", "<p>new</p>", true},
      {"beyond the buffer", big, big, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    if (!c.before.empty()) write_file(path, c.before);
    AtomicBatch batch;
    AtomicWriter out;
    ASSERT_TRUE(batch.open_unless_same(out, path, LineEnd::kAsWritten)) << c.what;
    out.write(c.text);
    // No temporary while the text fits in the buffer.
    const std::size_t temporaries = c.text.size() > AtomicWriter::kBufferSize ? 1u : 0u;
    EXPECT_EQ(entries(test_dir.root()).size(), (c.before.empty() ? 0u : 1u) + temporaries)
        << c.what;
    ASSERT_TRUE(batch.add(out, "p")) << c.what;
    EXPECT_EQ(batch.size(), c.replaced ? 1u : 0u) << c.what;
    ASSERT_TRUE(batch.commit()) << c.what;
    EXPECT_EQ(read_file(path), c.text) << c.what;
    EXPECT_EQ(entries(test_dir.root()).size(), 1u) << c.what;
  }
  // A folder that takes no files fails at open, as a writer that makes its temporary at once does.
  AtomicBatch batch;
  AtomicWriter out;
  std::string err;
  EXPECT_FALSE(
      batch.open_unless_same(out, test_dir.path("no/such/p.htm"), LineEnd::kPlatform, 0666, &err));
  EXPECT_FALSE(err.empty());
}

TEST(EnsureDirectory, ExistingDirectoryIsFineAFileIsNot) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  EXPECT_TRUE(ensure_directory(dir));
  write_file(dir + "/f", "x");
  std::string err;
  EXPECT_FALSE(ensure_directory(dir + "/f", &err));
  EXPECT_FALSE(err.empty());
}

// A file that "holds" the text is left alone by its writer, so a wrong yes would lose a change:
// every byte, the length either way and the line ends must count.
TEST(FileHoldsText, OnlyTheExactBytesCount) {
  const TestDir test_dir;
  const std::string& dir = test_dir.root();
  std::string path = dir + "/p.bak";
  const std::string text = " 1. 53 61 1200\n 2. 70 80 90\n";
  const std::string crlf = " 1. 53 61 1200\r\n 2. 70 80 90\r\n";
  // What a writer puts on disk with the system's own line end.
  const std::string own = kIsWindows ? crlf : text;
  std::string differs = own;
  differs[own.find("90")] = '8';
  struct Case {
    const char* what;
    std::string on_disk;
    LineEnd line_end;
    bool holds;
  } cases[] = {
      {"same bytes", own, LineEnd::kPlatform, true},
      {"one byte differs", differs, LineEnd::kPlatform, false},
      {"one byte longer", own + " ", LineEnd::kPlatform, false},
      {"one byte shorter", own.substr(0, own.size() - 1), LineEnd::kPlatform, false},
      {"empty", "", LineEnd::kPlatform, false},
      {"line feeds where CR LF is written", text, LineEnd::kCrLf, false},
      {"CR LF as written", crlf, LineEnd::kCrLf, true},
  };
  for (const Case& c : cases) {
    write_file(path, c.on_disk);
    EXPECT_EQ(file_holds_text(path, text, c.line_end), c.holds) << c.what;
  }
  EXPECT_FALSE(file_holds_text(dir + "/missing.bak", text));
  EXPECT_FALSE(file_holds_text(dir, text));           // a directory holds no text
  EXPECT_FALSE(file_holds_text(dir + "/empty", ""));  // missing, even for no text
  write_file(dir + "/empty", "");
  EXPECT_TRUE(file_holds_text(dir + "/empty", ""));
}

}  // namespace
}  // namespace platform
