#pragma once

#include <QPoint>
#include <QSize>

#include "app/video_window_port.h"
#include "gui/frame_mailbox.h"

namespace tavix::gui {

// Copies a live picture (bottom-up blue-green-red rows) into the mailbox's write slot as a
// top-down 32-bit image (QImage::Format_RGB32, which the window paints with a plain copy) of its
// top-left part no larger than `clip`, painted at `origin`, and offers it as
// the newest picture. Returns what FrameMailbox::publish returns: true when one repaint request is
// due. Runs on the drawing thread; the slot's memory is reused while the size stays.
bool PublishPicture(FrameMailbox& mailbox, const tavix::app::VideoPicture& picture, QPoint origin, QSize clip);

}  // namespace tavix::gui
