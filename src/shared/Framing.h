#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/Serial232.h"

// The line protocol between the PC and a unit's server program.
//
// Wire format (both directions, 8-bit bytes):
//   command code   128, code (a code byte other than 128)
//   data byte      the byte; 128 is sent twice (128, 128)
//   frame          command 28 (start), data bytes, command <end code>
//   bare command   a command code alone
//   acknowledgement frame: 28, <code acknowledged>, <status, 0 = success>, end 4
//   measurement record frame: 28, at most 31 data bytes, end 16
//
// The senders build a whole frame and hand it to the line in one write; when
// the line takes only part of it the rest is sent byte by byte, exactly as a
// byte-by-byte sender would have, so what reaches the line and the error
// codes do not depend on the buffering.
//
// Simulation build: nothing reaches the line and every wait returns at once
// with success (no bytes received; the connection test passes).

inline constexpr uint8_t kCodeAck = 4;          // acknowledgement frame
inline constexpr uint8_t kCodeMeasRecord = 16;  // measurement record frame
inline constexpr uint8_t kCodeStart = 28;       // start of a frame

// The largest reply the line receives.
inline constexpr int32_t kRxBufSize = 16385;

// Link kind 2 "Confirm" (kind 3 "AtQuery" is never used).
inline constexpr uint8_t LinkKind = 2;
inline constexpr std::string_view LinkKindName = "Confirm";
// Block size of the line file transfer for link kind 2 (within 1..16368).
inline constexpr uint16_t BlockSize = 1018;
// Reply code of the connection test.
inline constexpr uint8_t EchoCode = 36;

// The text of the connection test; the unit's server answers with the same
// text.
inline constexpr char kLinkTestText[] = "RUVEX LINK TEST OK!";
static_assert(sizeof(kLinkTestText) - 1 == 19, "the connection test text has 19 characters");

// Largest measurement record.
inline constexpr int32_t kMeasRecordMax = 31;

// ---- sending -----------------------------------------------------------------

// 128, Code.
void SendCommand(T232& Port, uint8_t Code);
// The byte; once more when it is 128.
void SendDataByte(T232& Port, uint8_t B);
// SendDataByte for each byte: every failed write counts, and when the count
// reaches ErrLimit the rest is not sent; when any write failed ErrCode := 2.
void SendData(T232& Port, const uint8_t* Data, int32_t Len);
// SendCommand 28, SendData, SendCommand EndCode.
void T232SendFramedBytes(T232& Port, const uint8_t* Data, int32_t Len, uint8_t EndCode);
// The text's 8-bit characters with SendData; an empty text sends nothing.
void T232SendText(T232& Port, const std::string& Text);
// SendCommand 28, T232SendText, SendCommand EndCode.
void T232SendFramed(T232& Port, const std::string& Text, uint8_t EndCode);

// ---- receiving ---------------------------------------------------------------

// Waits for one frame. Bytes and command codes before the first start code
// are dropped; a start code restarts the frame (and its time-out). MaxLen 0
// (or above BufSize) means "up to BufSize"; a frame with more data bytes than
// that fails. Ends false when a read gets nothing (the port's error number is
// left set), when the frame is too long, or when more than TimeoutMs have
// passed since the call or the last start code; a stream of restarts cannot
// keep it going longer than TimeoutMs plus one read time-out.
// True with Len data bytes in Buf and the frame's end code in EndCode.
bool ReceiveFrame(T232& Port, int32_t MaxLen, uint8_t* Buf, int32_t& Len, int32_t TimeoutMs,
                  uint8_t& EndCode, int32_t BufSize = kRxBufSize);
// Frames until one with the end code Code came (true) or TimeoutMs passed;
// frames with other end codes are dropped. Len and Buf hold what the last
// frame brought.
bool WaitReply(T232& Port, uint8_t Code, int32_t TimeoutMs, int32_t MaxLen, int32_t& Len,
               uint8_t* Buf, int32_t BufSize = kRxBufSize);
// The acknowledgement frame of Code (end code 4, data Code, status); Status
// := its status byte (255 when none came).
bool WaitStatus(T232& Port, uint8_t Code, int32_t TimeoutMs, uint8_t& Status);
// 0 when the acknowledgement of Code came with status 0, else 1.
int32_t WaitAck(T232& Port, uint8_t Code, int32_t TimeoutMs);
// A measurement record frame (end code 16) into Mob (kMeasRecordMax bytes;
// bytes beyond those received keep their values). TimeoutMs <= 0: no time-out
// of its own (the first read that gets nothing ends it). More than 31 data
// bytes fail.
bool ReadMeasRecord(T232& Port, int32_t TimeoutMs, uint8_t* Mob);
// The connection test: 0 the unit echoed the test text, 5 sending failed,
// 7 no echo ("Server does not respond"), 117 a different text ("Bad password
// received from Server").
int32_t TestConnection(T232& Port);
