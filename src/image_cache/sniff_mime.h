#pragma once

#include <QByteArray>
#include <QString>

// The image type that `bytes` begin with, from their first bytes alone; unknown content is
// "application/octet-stream".
QString sniff_mime(const QByteArray& bytes);
