#pragma once

#include <QString>

// The standard reason phrase of an HTTP status code, or "<unknown status code>".
QString reason_phrase(int status);
