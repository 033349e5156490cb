// The libmpv client and render API, each function reaching the library's own on first use
// (see MpvLibrary.h). The declarations come from mpv's headers, so a change there fails here.
#include "mpvlib/MpvLibrary.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

namespace tamrix {
// Defined in MpvLibrary.cpp and declared here by hand, so the two signatures must be kept alike.
// It loads the library when needed and aborts the process if the library or the symbol is missing,
// so callers need no null check on the result.
void *mpvSymbol(const char *name);
}

using tamrix::mpvSymbol;

extern "C" {

// load() tries the library once per process. After a failed try each later call returns null as
// well, without a new attempt.
mpv_handle *mpv_create(void)
{
    // The one entry a player starts from: without the library, no player.
    if (!tamrix::MpvLibrary::load())
        return nullptr;
    // The static is initialised on the first call that gets this far, and C++ makes that safe
    // across threads; later calls go straight through the stored pointer. The lookup uses the
    // library's own handle, so it finds libmpv's mpv_create and not this function of the same
    // name.
    static const auto real = reinterpret_cast<mpv_handle *(*)(void)>(mpvSymbol("mpv_create"));
    return real();
}

// Can be asked before a player exists, so a missing library gives 0 here instead of ending the
// process.
unsigned long mpv_client_api_version(void)
{
    if (!tamrix::MpvLibrary::load())
        return 0;
    // Must stay below the load check: mpvSymbol aborts when there is no library, and the check is
    // what turns that case into a return value.
    static const auto real = reinterpret_cast<unsigned long (*)(void)>(mpvSymbol("mpv_client_api_version"));
    return real();
}

// Works without the library too, so that a failed start can still be put into words.
const char *mpv_error_string(int error)
{
    // The fallback is a string literal, so it stays valid for the whole run and, like libmpv's own
    // error texts, must not be freed by the caller.
    if (!tamrix::MpvLibrary::load())
        return "libmpv could not be loaded";
    static const auto real = reinterpret_cast<const char *(*)(int)>(mpvSymbol("mpv_error_string"));
    return real(error);
}

// Memory handed out by libmpv has to go back to libmpv's own mpv_free, not to the program's free()
// or delete.
void mpv_free(void *data)
{
    // Freeing null does nothing, and returning before the lookup means it neither loads the
    // library nor aborts where there is none.
    if (!data)
        return;
    static const auto real = reinterpret_cast<void (*)(void *)>(mpvSymbol("mpv_free"));
    real(data);
}

// Defines one forwarding function. The parentheses around params and args keep their commas from
// splitting the macro's arguments, and let params serve both as the parameter list and inside the
// pointer type. For example, FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx)) defines
// mpv_initialize, looks up "mpv_initialize" through #name and returns real(ctx). Each expansion
// has its own static pointer, and returning a void call is valid C++, so void functions need no
// second macro.
#define FORWARD(ret, name, params, args)                                                                               \
    ret name params                                                                                                    \
    {                                                                                                                  \
        static const auto real = reinterpret_cast<ret(*) params>(mpvSymbol(#name));                                    \
        return real args;                                                                                              \
    }

// None of these has a fallback: a call without the library, or to a symbol the installed libmpv
// lacks, aborts the process on first use. That also holds for those that take no player handle,
// such as mpv_event_name, so call them after mpv_create has succeeded. The names in args must
// follow the order of params. To forward another function, add a line with the exact signature
// from mpv's header; with C linkage a differing one does not compile.
FORWARD(const char *, mpv_client_name, (mpv_handle * ctx), (ctx))
FORWARD(int64_t, mpv_client_id, (mpv_handle * ctx), (ctx))
FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx))
FORWARD(void, mpv_destroy, (mpv_handle * ctx), (ctx))
FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
FORWARD(mpv_handle *, mpv_create_client, (mpv_handle * ctx, const char *name), (ctx, name))
FORWARD(mpv_handle *, mpv_create_weak_client, (mpv_handle * ctx, const char *name), (ctx, name))
FORWARD(int, mpv_load_config_file, (mpv_handle * ctx, const char *filename), (ctx, filename))
FORWARD(int64_t, mpv_get_time_us, (mpv_handle * ctx), (ctx))
FORWARD(void, mpv_free_node_contents, (mpv_node * node), (node))
FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data), (ctx, name, data))
FORWARD(int, mpv_command, (mpv_handle * ctx, const char **args), (ctx, args))
FORWARD(int, mpv_command_node, (mpv_handle * ctx, mpv_node *args, mpv_node *result), (ctx, args, result))
FORWARD(int, mpv_command_ret, (mpv_handle * ctx, const char **args, mpv_node *result), (ctx, args, result))
FORWARD(int, mpv_command_string, (mpv_handle * ctx, const char *args), (ctx, args))
FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply_userdata, const char **args),
        (ctx, reply_userdata, args))
FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply_userdata, mpv_node *args),
        (ctx, reply_userdata, args))
FORWARD(void, mpv_abort_async_command, (mpv_handle * ctx, uint64_t reply_userdata), (ctx, reply_userdata))
FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(int, mpv_set_property_string, (mpv_handle * ctx, const char *name, const char *data), (ctx, name, data))
FORWARD(int, mpv_set_property_async,
        (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
        (ctx, reply_userdata, name, format, data))
FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char *name, mpv_format format, void *data),
        (ctx, name, format, data))
FORWARD(char *, mpv_get_property_string, (mpv_handle * ctx, const char *name), (ctx, name))
FORWARD(char *, mpv_get_property_osd_string, (mpv_handle * ctx, const char *name), (ctx, name))
FORWARD(int, mpv_get_property_async, (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format),
        (ctx, reply_userdata, name, format))
FORWARD(int, mpv_observe_property, (mpv_handle * mpv, uint64_t reply_userdata, const char *name, mpv_format format),
        (mpv, reply_userdata, name, format))
FORWARD(int, mpv_unobserve_property, (mpv_handle * mpv, uint64_t registered_reply_userdata),
        (mpv, registered_reply_userdata))
FORWARD(const char *, mpv_event_name, (mpv_event_id event), (event))
FORWARD(int, mpv_event_to_node, (mpv_node * dst, mpv_event *src), (dst, src))
FORWARD(int, mpv_request_event, (mpv_handle * ctx, mpv_event_id event, int enable), (ctx, event, enable))
FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char *min_level), (ctx, min_level))
FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout))
FORWARD(void, mpv_wakeup, (mpv_handle * ctx), (ctx))
FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
FORWARD(void, mpv_wait_async_requests, (mpv_handle * ctx), (ctx))
FORWARD(int, mpv_hook_add, (mpv_handle * ctx, uint64_t reply_userdata, const char *name, int priority),
        (ctx, reply_userdata, name, priority))
FORWARD(int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id))
FORWARD(int, mpv_get_wakeup_pipe, (mpv_handle * ctx), (ctx))
FORWARD(int, mpv_render_context_create, (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params),
        (res, mpv, params))
FORWARD(int, mpv_render_context_set_parameter, (mpv_render_context * ctx, mpv_render_param param), (ctx, param))
FORWARD(int, mpv_render_context_get_info, (mpv_render_context * ctx, mpv_render_param param), (ctx, param))
FORWARD(void, mpv_render_context_set_update_callback,
        (mpv_render_context * ctx, mpv_render_update_fn callback, void *callback_ctx), (ctx, callback, callback_ctx))
FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx))
FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param *params), (ctx, params))
FORWARD(void, mpv_render_context_report_swap, (mpv_render_context * ctx), (ctx))
FORWARD(void, mpv_render_context_free, (mpv_render_context * ctx), (ctx))
FORWARD(int, mpv_stream_cb_add_ro,
        (mpv_handle * ctx, const char *protocol, void *user_data, mpv_stream_cb_open_ro_fn open_fn),
        (ctx, protocol, user_data, open_fn))

#undef FORWARD

} // extern "C"
