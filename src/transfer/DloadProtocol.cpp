#include "transfer/DloadProtocol.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace xf {

namespace {

void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// The search's candidates: the ports of the map by their numbers.
std::vector<int> PortCandidates() {
  std::vector<int> out;
  for (const std::string& n : Ports().Names) {
    const int i = ComPortIndex(n);
    if (i >= 0 && i <= kMaxPortNum) out.push_back(i);
  }
  return out;
}

}  // namespace

int ReadResult(T232& Port) {
  const uint8_t b = ReadByte(Port);
  if (Port.ErrCode != 0) return trNoResponse;
  switch (b) {
    case 0: return trOk;
    case 13: return trTargetPathNotFound;
    case 14: return trRenameError;
    case 26: return trServerFileMissing;
    default: return trUnspecified;
  }
}

int WaitResult(T232& Port, int N, IWaitHost* Host) {
  int r = trNoResponse;
  for (int i = 0; i < N && r == trNoResponse; ++i) {
    r = ReadResult(Port);
    if (r == trNoResponse && Host) Host->Pause(0);
  }
  return r;
}

int SendChunkSize(T232& Port, int N) {
  N = std::clamp(N, 1, kMaxChunkSize);
  Port.ErrCode = 0;
  ClearError(Port);
  std::vector<uint8_t> v;
  PutLe32(v, static_cast<uint32_t>(N));
  SendCommand(Port, kFrameStart);
  SendData(Port, v.data(), v.size());
  SendCommand(Port, kCmdChunkSize);
  return ReadResult(Port);
}

uint32_t PackedFileDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  const int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  const uint32_t time = static_cast<uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return (date << 16) | time;
}

TXfFileInfo ReadFileInfo(const std::string& Path) {
  TXfFileInfo info;
  struct stat st {};
  if (Path.empty() || ::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return info;
  std::FILE* f = std::fopen(Path.c_str(), "rb");
  if (!f) return info;
  std::fclose(f);
  info.Size = static_cast<int64_t>(st.st_size);
  info.Date = PackedFileDate(st.st_mtime);
  info.Attr = static_cast<uint16_t>(32 | ((st.st_mode & S_IWUSR) ? 0 : 1));
  return info;
}

int SendFileChunks(T232& Port, const std::string& Source, const std::string& Target,
                   int ChunkSize, IWaitHost* Host) {
  const size_t chunk = static_cast<size_t>(std::clamp(ChunkSize, 1, kMaxChunkSize));
  const TXfFileInfo info = ReadFileInfo(Source);
  if (info.Size < 0) return trSourceNotFound;
  std::FILE* f = std::fopen(Source.c_str(), "rb");
  if (!f) return trSourceNotFound;

  SendCommand(Port, kCmdStartFile);
  if (WaitResult(Port, 10, Host) != trOk) {
    std::fclose(f);
    return trNoResponse;
  }
  SendText(Port, Target);
  SendCommand(Port, kCmdTargetPath);
  const int r = WaitResult(Port, 20, Host);
  if (r != trOk) {
    std::fclose(f);
    return r;
  }

  std::vector<uint8_t> buf(kFileBufSize);
  std::vector<uint8_t> block;
  block.reserve(chunk + 6);
  bool allAccepted = true, diskFull = false;
  for (size_t blocks = 1;; ++blocks) {
    if (Host && blocks % 64 == 0) Host->Pause(0);
    const size_t n = std::fread(buf.data(), 1, chunk, f);
    if (n > 0) {
      block.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
      block.push_back(static_cast<uint8_t>(n));
      block.push_back(static_cast<uint8_t>(n >> 8));
      uint32_t sum = 0;
      for (uint8_t b : block) sum += b;
      PutLe32(block, sum);
      bool accepted = false;
      for (int send = 0; send < 3 && !accepted && !diskFull; ++send) {
        SendDataCommand(Port, block.data(), block.size(), kCmdBlockEnd);
        uint8_t reply = Port.NoDataByte;
        bool got = false;
        for (int i = 0; i < 20 && !got; ++i) {
          reply = ReadByte(Port);
          got = Port.ErrCode == 0;
          if (!got && Host) Host->Pause(0);
        }
        if (!got) break;  // silence: the file ends with a communication error
        if (reply == 0) accepted = true;
        else if (reply == kReplyDiskFull) diskFull = true;
        else if (reply != kReplyResend) break;
      }
      if (!accepted) {
        allAccepted = false;
        break;
      }
    }
    if (n < chunk) break;
  }
  std::fclose(f);
  if (!allAccepted) return diskFull ? trDiskFull : trCommError;

  std::vector<uint8_t> trailer;
  PutLe32(trailer, static_cast<uint32_t>(info.Size));
  PutLe32(trailer, info.Date);
  PutLe32(trailer, info.Attr);
  SendCommand(Port, kFrameStart);
  SendData(Port, trailer.data(), trailer.size());
  SendCommand(Port, kCmdFileEnd);
  return WaitResult(Port, 20, Host);
}

void TFileSender::SetChunkSize(int N) { chunk_ = std::clamp(N, 1, kMaxChunkSize); }

int TFileSender::SendChunkSizeNow() {
  const int r = SendChunkSize(Port_, chunk_);
  sent_ = r == trOk ? chunk_ : 0;
  return r;
}

int TFileSender::SendFile(const std::string& Source, const std::string& Target) {
  if (sent_ != chunk_) SendChunkSizeNow();
  return SendFileChunks(Port_, Source, Target, chunk_, Host_);
}

int StopHandshake(T232& Port, IWaitHost& Host) {
  static const std::string kAsk = "SET !STOP\r\n", kAnswer = "STOP\r\n";
  int err = trNoResponse;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Purge(Port);
    SendText(Port, kAsk);
    std::string since;
    err = 0;
    bool ok = false;
    for (int i = 0; i < 100 && !ok; ++i) {
      const uint8_t c = ReadByte(Port);
      if (Port.ErrCode != 0) {
        err = Port.ErrCode;
        break;
      }
      if (c == 'S') since = "S";
      else since.push_back(static_cast<char>(c));
      ok = since == kAnswer;
    }
    if (ok) {
      Port.ErrCode = 0;
      return 0;
    }
    Port.ErrCode = 6;
    err = 6;
    Host.Pause(static_cast<int>(ActiveTimeouts(Port).RdCon) + 500);
    if (Host.SearchCancelled()) break;
  }
  return err;
}

bool FindDownloadServer(T232& Port, IWaitHost& Host) {
  if (StopHandshake(Port, Host) == 0) return true;
  const std::vector<int> ports = PortCandidates();
  const TSerialTimeouts usb = Port.UsbTimeouts, rs = Port.RsTimeouts;
  const int parity = Port.Parity;
  const int steps = static_cast<int>(ports.size()) * 5;
  int step = 0;
  bool found = false;
  for (int p : ports) {
    for (int baud = 9; baud >= 5 && !found; --baud) {
      if (Host.SearchCancelled()) {
        Host.SearchDone();
        return false;
      }
      ++step;
      Host.SearchProgress("Searching for Okavar: COM" + std::to_string(p + 1) + " at " +
                              std::to_string(BaudRateTable[baud]) + " bit/s",
                          step, steps);
      if (Open(Port, p, baud, usb, rs, parity) != 0) continue;
      found = StopHandshake(Port, Host) == 0;
    }
    if (found) break;
  }
  Host.SearchDone();
  return found;
}

bool ReprogramMotorsExchange(T232& Port, IWaitHost& Host, std::array<uint8_t, 3>& Results) {
  SendCommand(Port, kCmdMotors);
  if (Port.ErrCode != 0) return false;
  Host.Pause(1000);
  if (WaitResult(Port, 20, &Host) != trOk) return false;
  std::vector<uint8_t> data;
  // Bounded: a read that gets nothing ends it, and so does a frame that
  // runs on longer than any reply could be.
  for (int i = 0; i < 4096; ++i) {
    uint8_t b;
    bool cmd;
    ReadEscaped(Port, b, cmd);
    if (Port.ErrCode != 0) return false;
    if (!cmd) {
      data.push_back(b);
      if (data.size() > 64) return false;
    } else if (b == kFrameStart) {
      data.clear();
    } else if (b == Port.EndByte) {
      if (data.size() != 3) return false;
      std::copy(data.begin(), data.end(), Results.begin());
      return true;
    }
  }
  return false;
}

}  // namespace xf
