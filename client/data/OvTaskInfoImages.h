#pragma once

#include "data/dm_service_u.h"

#include <QImage>
#include <QList>

// The pictures of a task's info code (INFO_CODE): one small marker per bit, in bit order a
// note (1), a reminder (2), attachments (4), comments (8) and a recurrence (16). The picture of
// a code is as wide as all markers side by side, each set bit's marker at its own place, the
// rest transparent, so that the markers of a column of tasks line up.
namespace OvTaskInfoImages {

inline constexpr int MarkerCount = 5;
inline constexpr int MarkerSize = 16;
inline constexpr int PictureCount = 1 << MarkerCount;

enum TMarker
{
    Note = 0,
    Reminder = 1,
    Attachment = 2,
    Comment = 3,
    Recurrence = 4
};

// The markers, MarkerSize pixels square, drawn on transparency.
const QList<QImage> &Markers();
// The picture of each code from 0 to PictureCount - 1: MarkerCount markers wide, with marker b
// at x = b * MarkerSize and y = 1 for every set bit b.
const QList<QImage> &Pictures();
// The picture of one code; codes outside the range show nothing (a transparent picture).
QImage Picture(int infoCode);
// The value list of the task info column: code v shows picture v and no text.
const TOvValueList &InfoList();

} // namespace OvTaskInfoImages
