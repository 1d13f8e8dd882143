#pragma once

#include <QtGlobal>

// Record types and constants of BIFF8, the .xls workbook stream, shared by its writer and reader.
namespace Biff {

enum RecordType : quint16
{
    kBlank = 0x0201,
    kBof = 0x0809,
    kBoolErr = 0x0205,
    kBoundSheet = 0x0085,
    kCodePage = 0x0042,
    kColInfo = 0x007D,
    kContinue = 0x003C,
    kDateMode = 0x0022,
    kDimensions = 0x0200,
    kEof = 0x000A,
    kExtSst = 0x00FF,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kFormat = 0x041E,
    kFormula = 0x0006,
    kLabel = 0x0204,
    kLabelSst = 0x00FD,
    kMulRk = 0x00BD,
    kNumber = 0x0203,
    kRk = 0x027E,
    kRow = 0x0208,
    kRString = 0x00D6,
    kSst = 0x00FC,
    kString = 0x0207,
    kStyle = 0x0293,
    kWindow1 = 0x003D,
    kWindow2 = 0x023E,
    kXf = 0x00E0,
};

constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kBiff8 = 0x0600;
// The kinds of substream a BOF record opens.
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kWorksheetSubstream = 0x0010;
// Longest record body; longer data goes on in CONTINUE records.
constexpr qsizetype kMaxRecordData = 8224;

} // namespace Biff
