/*
 * Turns a stored exception into text by rethrowing it and catching it by type.
 */
#include "core/Describe.h"

namespace tamrix {

QString describe(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined behaviour, so it is answered first.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace tamrix
