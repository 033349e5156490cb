#pragma once

#include <QByteArray>
#include <QString>

namespace tamrix::dev {

// Pictures the API server itself hands out around sign-in.
namespace accountPictures {
// A QR code of the text as PNG, black on white with the usual quiet zone; empty on failure.
QByteArray qrPng(const QString &text);
// The picture of the blocked-account notice as PNG.
QByteArray noticePng();
} // namespace accountPictures

} // namespace tamrix::dev
