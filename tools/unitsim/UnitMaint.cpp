#include "unitsim/UnitMaint.h"

#include <filesystem>
#include <mutex>
#include <sstream>

#include "unitsim/UnitSim.h"

namespace fs = std::filesystem;

struct UnitMaint::State {
  mutable std::mutex mu;
  std::optional<std::pair<uint8_t, int32_t>> reply;
  std::vector<std::string> resets;
  int purges = 0;
};

namespace {

// The file of the unit's disk in folder Dir (matched without regard to case).
fs::path FindNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(n[i])) == static_cast<unsigned char>(name[i]);
    if (same) return it->path();
  }
  return dir / name;
}

// Copies the mask's files from From to To; the mask of those not copied.
uint32_t CopyFiles(const fs::path& from, const fs::path& to, uint32_t mask) {
  uint32_t missing = 0;
  std::error_code ec;
  fs::create_directories(to, ec);
  const auto& names = UnitMaint::MaskFiles();
  for (size_t bit = 0; bit < names.size(); ++bit) {
    if (!(mask & (1u << bit))) continue;
    const fs::path src = FindNoCase(from, names[bit]);
    std::error_code cec;
    if (!fs::is_regular_file(src, cec) ||
        !fs::copy_file(src, FindNoCase(to, names[bit]), fs::copy_options::overwrite_existing, cec))
      missing |= 1u << bit;
  }
  return missing;
}

void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

const std::vector<std::string>& UnitMaint::MaskFiles() {
  static const std::vector<std::string> names = {
      "RUV.CFG",  "TUN.CFG",     "START.CFG",  "ULMARO.CFG",  "RS232.CFG",  "CAN.CFG",
      "BBOX.CFG", "DAQ.CFG",     "ULMARO.EXE", "SRVDNET.EXE", "LOADER.EXE", "OKAVAR.EXE",
      "START.EXE", "RUV.MEM",    "TUN.MEM",    "CIP.MEM",     "AUTOEXEC.BAT", "CONFIG.SYS"};
  return names;
}

UnitMaint::UnitMaint(UnitSim& Unit) : s_(std::make_shared<State>()) {
  std::shared_ptr<State> s = s_;
  Unit.SetHandler(8, [s](UnitSim& u, const UnitFrame& f) {
    const std::string text(f.Data.begin(), f.Data.end());
    std::istringstream in(text);
    std::string word;
    long long type = 0, autorun = 0, mask = 0;
    if (!(in >> word >> type >> autorun >> mask) || word != "RST") return;
    std::optional<std::pair<uint8_t, int32_t>> fixed;
    {
      std::lock_guard<std::mutex> lk(s->mu);
      s->resets.push_back(text);
      fixed = s->reply;
    }
    const fs::path srv = fs::path(u.Root()) / "SRV";
    const auto m = static_cast<uint32_t>(mask) & ((1u << MaskFiles().size()) - 1);
    uint32_t missing = 0;
    uint8_t status = 0;
    switch (type) {
      case 1: missing = CopyFiles(srv / "FACT", srv, m); break;
      case 100: missing = CopyFiles(srv / "USER", srv, m); break;
      case 101: missing = CopyFiles(srv, srv / "USER", m); break;
      case 103: missing = CopyFiles(srv, srv / "FACT", m); break;
      case 102: break;
      default: status = 2; break;
    }
    if (autorun < 0 || autorun > 3) status = 2;
    if (fixed) {
      status = fixed->first;
      missing = static_cast<uint32_t>(fixed->second);
    }
    std::vector<uint8_t> reply;
    Put32BE(reply, missing);
    reply.push_back(status);
    u.SendFrame(8, reply);
  });
  Unit.SetHandler(47, [s](UnitSim& u, const UnitFrame& f) {
    if (!f.Framed || f.Data.size() != 2) return;
    if (f.Data[0] == 1) {
      const fs::path root(u.Root());
      const fs::path dir = f.Data[1] == 1 ? root : root / "SRV" / "PURGE";
      std::error_code ec;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code rec;
        fs::remove_all(it->path(), rec);
      }
      std::lock_guard<std::mutex> lk(s->mu);
      ++s->purges;
    }
    u.SendFrame(47, std::vector<uint8_t>(5, 0));
  });
}

UnitMaint::~UnitMaint() = default;

void UnitMaint::SetResetReply(uint8_t Status, int32_t Mask) {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->reply = std::make_pair(Status, Mask);
}

void UnitMaint::ClearResetReply() {
  std::lock_guard<std::mutex> lk(s_->mu);
  s_->reply.reset();
}

std::vector<std::string> UnitMaint::Resets() const {
  std::lock_guard<std::mutex> lk(s_->mu);
  return s_->resets;
}

int UnitMaint::Purges() const {
  std::lock_guard<std::mutex> lk(s_->mu);
  return s_->purges;
}
