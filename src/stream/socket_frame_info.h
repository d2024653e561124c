#pragma once

#include "platform/types.h"

// What the frame-header parser read from one frame header of the live stream. Zeroed
// before every parse, so a field the header does not carry reads 0.
struct SocketFrameInfo {
  DWORD dwFrameLength = 0;  // JPEG bytes that follow the header
  BYTE bChannel = 0;        // channel number of the picture
  BYTE bSizeFlag = 0;       // non-zero: 320 pixels wide; 0: 640 (no-picture frames)
  BYTE bExtra = 0;
  WORD wStatus = 0;
  char szTitle[16] = {};    // camera title, not necessarily zero-terminated
  DWORD dwMask = 0;         // the old layout's mask word
  DWORD dwHeaderLength = 0;
  DWORD dwTimeStamp = 0;    // milliseconds
  WORD wAlarmInput = 0;
  WORD wMotionDetect = 0;
  WORD wVideoLoss = 0;
  BYTE bShowChannel = 0;    // the channel the channel bar marks as current
  BYTE bNoPicture = 0;      // 1: the frame carries no picture
  SYSTEMTIME stFrameTime;   // device date and time of the frame
};
