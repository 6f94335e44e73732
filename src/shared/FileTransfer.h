#pragma once

#include <cstdint>
#include <string>

#include "shared/RecordFields.h"
#include "shared/Serial232.h"

// Whole files to and from a unit over the serial line, in blocks on top of
// the framing (shared/Framing.h).
//
//   block on the line: n data bytes (1 <= n <= BlockSize), n as 16-bit
//   little-endian, the 32-bit little-endian byte sum of the data and the two
//   length bytes; all sent as data bytes (128 doubled).
//   file information record: size, packed date and time, attributes, each
//   32-bit little-endian (12 bytes).
//
// Results: 0 success, 6 the line stayed silent during a receive ("RX
// timeout"), 7 the unit did not answer, 8 incomplete transfer, 9 the
// attributes could not be set, 10 the unit's disk is full, 12 the received
// file could not be put in place, 13 the local file is missing; any other
// number is a status of the unit.
//
// A received file is kept in memory and written, through the atomic writer
// (platform/AtomicFile.h), only when the transfer succeeded, so a failed
// receive, a kill or a full disk leaves an existing file untouched.
//
// The transfers let the window messages run between blocks and bytes.

// Command codes of the transfer.
inline constexpr uint8_t kCodePath = 21;       // path follows
inline constexpr uint8_t kCodeOpenWrite = 22;  // open on the unit for writing (PC -> unit)
inline constexpr uint8_t kCodeBlockEnd = 23;   // end of a block
inline constexpr uint8_t kCodeFileEnd = 24;    // end of file (information record)
inline constexpr uint8_t kCodeOpenRead = 25;   // open on the unit for reading (unit -> PC)
inline constexpr uint8_t kCodeSendFile = 27;   // start sending the file

// Status bytes of the unit.
inline constexpr uint8_t kStatusOk = 0;
inline constexpr uint8_t kStatusFail = 1;
inline constexpr uint8_t kStatusDiskFull = 10;
inline constexpr uint8_t kStatusResend = 41;

struct TFileInfoRec {
  uint32_t Size = 0;
  uint32_t DateTime = 0;  // packed date (high word) and time (low word)
  uint32_t Attr = 0;      // attribute bits (read-only 1, hidden 2, ...)
  void Encode(uint8_t out[12]) const;
  static TFileInfoRec Decode(const uint8_t in[12]);

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.Size, r.DateTime, r.Attr);
  }
};

// "Give the window messages a turn" between the blocks of a transfer on
// Port: its TransferPump, or without one QCoreApplication's event processing
// when an application object exists.
void PumpTransferMessages(T232& Port);

// The local file to DestName on the unit. Unused is kept for the callers.
int32_t SendFileToDevice(T232& Port, const std::string& LocalName, const std::string& DestName,
                         bool Unused = false);
// DeviceName on the unit to LocalName (trimmed).
int32_t ReceiveFileFromDevice(T232& Port, const std::string& DeviceName,
                              const std::string& LocalName);
// Bare 21, status; the path as text and the bare OpenCmd (22 or 25), status.
// 0, 7 when a status did not come, else the unit's status.
int32_t SendPathCommand(T232& Port, uint8_t OpenCmd, const std::string& Path);

// The receive of the blocks after a successful path command: asks for the
// file (27), appends the data of the accepted blocks to Data (null: every
// block's store fails) and fills Info from the information record.
int32_t ReceiveFileBlocks(T232& Port, std::string* Data, TFileInfoRec& Info);

// The state of a receive that StoreBlock works on.
struct TRxBlockState {
  std::string* Data = nullptr;  // the received bytes so far
  int64_t Total = 0;   // bytes stored
  int32_t Retry = 0;   // resend requests for the current block (0..3)
  bool WriteFailed = false;
};
// One received block (data, length, sum): 0 accepted and stored, 41 send
// again (at most three times for one block), 1 failure (refused a fourth
// time, or there is nowhere to store it: then WriteFailed is set).
int32_t StoreBlock(TRxBlockState& State, const uint8_t* Buf, int32_t Len);
// At least 6 bytes; the 16-bit length before the last four bytes equals the
// number of data bytes; the last four bytes are the sum of all before them.
bool CheckBlock(const uint8_t* Buf, int32_t Len);
// Exactly 12 bytes: Info := the record; 0 when its size equals Total, else 8.
int32_t CheckTrailer(const uint8_t* Buf, int32_t Len, int64_t Total, TFileInfoRec& Info);
