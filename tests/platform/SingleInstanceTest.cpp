/*
 * Checks that one title can be held by one copy at a time and that a later copy can call the first
 * to the front. Several SingleInstance objects in one process stand for the copies. The first sets
 * its handler and takes the lock; the next fails to take it and then asks the holder, whose
 * handler counts the calls. Lock and socket files lie in the folders of the temporary home.
 */
#include "platform/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QWidget>

#include "common/TempHome.h"

class SingleInstanceTest : public TempHomeTest {};

TEST_F(SingleInstanceTest, SecondCopyAsksTheFirstToComeToFront) {
  SingleInstance first;
  int activated = 0;
  first.SetActivateHandler([&] { ++activated; });
  ASSERT_TRUE(first.TryAcquire("RvSim"));
  EXPECT_TRUE(first.Acquired());
  EXPECT_EQ(first.LastError(), "");
  EXPECT_EQ(first.LockPath(), home_.Runtime() + "RvSim.lock");

  SingleInstance second;
  EXPECT_FALSE(second.TryAcquire("RvSim"));
  EXPECT_FALSE(second.Acquired());
  EXPECT_TRUE(second.AskRunningToFront());
  // The handler has already run when the call returns, so the count can be checked without
  // waiting.
  EXPECT_EQ(activated, 1);
  EXPECT_TRUE(second.AskRunningToFront());
  EXPECT_EQ(activated, 2);

  // Another title is another program.
  SingleInstance other;
  EXPECT_TRUE(other.TryAcquire("Ruvex"));

  // Once the first copy is gone the next one runs.
  first.Release();
  EXPECT_FALSE(second.AskRunningToFront(300));
  EXPECT_TRUE(second.TryAcquire("RvSim"));
}

TEST_F(SingleInstanceTest, RunningCopyWithoutWindowIsNotFound) {
  // No activate handler is set here, so the request fails although the lock is held: false does
  // not mean that the title is free.
  SingleInstance first;
  ASSERT_TRUE(first.TryAcquire("RvSim"));
  SingleInstance second;
  ASSERT_FALSE(second.TryAcquire("RvSim"));
  EXPECT_FALSE(second.AskRunningToFront());
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndSocketIsPrivate) {
  // A copy that crashed leaves its socket file behind.
  const std::string stale = home_.Runtime() + "RvSim.sock";
  // A plain file stands where the socket belongs. It has to be removed first, since a socket
  // cannot be bound to a path that exists.
  ASSERT_TRUE(WriteFile(stale, "junk"));
  SingleInstance first;
  int activated = 0;
  first.SetActivateHandler([&] { ++activated; });
  ASSERT_TRUE(first.TryAcquire("RvSim"));
  EXPECT_EQ(first.LastError(), "");
  struct stat st {};
  ASSERT_EQ(lstat(stale.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // 077 covers the rights of group and others: mode 0600 passes, 0660 would leave 060.
  EXPECT_EQ(st.st_mode & 077, 0u);

  SingleInstance second;
  ASSERT_FALSE(second.TryAcquire("RvSim"));
  EXPECT_TRUE(second.AskRunningToFront());
  EXPECT_EQ(activated, 1);
}

TEST_F(SingleInstanceTest, OpenRuntimeFolderIsNotUsed) {
  // A runtime folder that others may enter is passed over for the private
  // fallback folder.
  ASSERT_EQ(chmod(home_.Runtime().c_str(), 0755), 0);
  SingleInstance one;
  ASSERT_TRUE(one.TryAcquire("RvSim"));
  EXPECT_EQ(one.LockPath(), home_.Tmp() + "orvela-" + std::to_string(getuid()) + "/RvSim.lock");
  // The second copy must arrive at the same fallback folder, or both would get a lock of their
  // own.
  SingleInstance two;
  EXPECT_FALSE(two.TryAcquire("RvSim"));
}

TEST(SingleInstanceNames, TitlesBecomeSafeFileNames) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"RvSim", "RvSim"}, {"../../etc/x", ".._.._etc_x"}, {"A b/c", "A_b_c"},
      {"", "app"},        {"..", "app"},                  {"Ruvex-1.2_x", "Ruvex-1.2_x"},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleInstance::NameForTitle(c.title), c.name) << c.title;
}

TEST(SingleInstanceFront, BringToFrontRestoresMinimisedWindow) {
  QWidget w;
  w.showMinimized();
  ASSERT_TRUE(w.isMinimized());
  SingleInstance::BringToFront(&w);
  EXPECT_FALSE(w.isMinimized());
  EXPECT_TRUE(w.isVisible());
  SingleInstance::BringToFront(nullptr);  // no window: nothing happens
}
