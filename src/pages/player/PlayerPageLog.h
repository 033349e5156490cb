#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

// The player page's log, shared by the page model and the parts it owns.
Q_DECLARE_LOGGING_CATEGORY(lcPlayerPage)

namespace tamrix::playerpage {

// The text of a failed request's error, for the log.
QString describe(const std::exception_ptr &error);

} // namespace tamrix::playerpage
