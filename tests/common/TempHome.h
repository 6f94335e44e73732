#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

// A fresh temporary home for one test (#include "common/TempHome.h").
//
//   TEST(MyThing, Works) {
//     TempHome home;                       // HOME etc. point into a new folder
//     WriteFile(home.Config() + "Orvela/RvSim/RvSim0.ini", "[A]\r\nx=1\r\n");
//     ...
//   }                                      // variables restored, folder removed
//
// or derive a fixture from TempHomeTest and use home_.
//
// The constructor creates <tmp>/rvhome-XXXXXX/ with four folders and points
// the environment at them:
//   HOME            -> <root>/home
//   XDG_CONFIG_HOME -> <root>/config
//   XDG_RUNTIME_DIR -> <root>/runtime   (mode 0700)
//   TMPDIR          -> <root>/tmp
// The destructor puts the four variables back as they were (unset when they
// were unset) and deletes the whole folder. Not for use from several threads.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // Each with a trailing "/".
  const std::string& Root() const { return root_; }
  const std::string& Home() const { return home_; }
  const std::string& Config() const { return config_; }
  const std::string& Runtime() const { return runtime_; }
  const std::string& Tmp() const { return tmp_; }

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::string root_, home_, config_, runtime_, tmp_;
  Saved saved_[4] = {
      {"HOME", {}}, {"XDG_CONFIG_HOME", {}}, {"XDG_RUNTIME_DIR", {}}, {"TMPDIR", {}}};
};

class TempHomeTest : public ::testing::Test {
 protected:
  TempHome home_;
};

// Writes bytes to path (created or truncated), making missing parent folders.
// Returns false when it could not.
bool WriteFile(const std::string& path, std::string_view bytes);
// The whole file's bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
