#pragma once

#include <QByteArray>
#include <QString>

namespace tamrix::dev {

// Pictures the API server itself hands out around sign-in.
namespace accountPictures {
// A QR code of the text as PNG, black on white with the usual quiet zone; empty on failure.
QByteArray qrPng(const QString &text);
// A member's picture as PNG: a head-and-shoulders figure on a colour drawn from the id,
// `side` pixels square.
QByteArray avatarPng(qint64 userId, int side);
// The picture of the blocked-account notice as PNG.
QByteArray noticePng();
} // namespace accountPictures

} // namespace tamrix::dev
