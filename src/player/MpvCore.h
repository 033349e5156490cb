#pragma once

#include <atomic>
#include <memory>
#include <mutex>

struct mpv_handle;

namespace tamrix {

class ExtVideo;

// One mpv instance shared by the engine, its picture item and that item's renderer.
// mpv must outlive its render context, so whoever lets go last destroys it; the
// renderer frees the render context before it lets go.
class MpvCore
{
public:
    // A configured but not yet initialised mpv; null when mpv cannot be created.
    static std::shared_ptr<MpvCore> create();
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    [[nodiscard]] mpv_handle *handle() const { return m_handle; }
    // mpv instances not yet destroyed, in the whole process (leak checks, benchmarks).
    [[nodiscard]] static int liveCount() { return s_live.load(); }

    // The item told about new frames and the render context; set and cleared on the UI thread.
    void setPictureItem(ExtVideo *item);

    // From mpv's threads: a new frame is ready to be drawn.
    void requestRepaint();
    // From the render thread: the render context exists, so loading may start.
    void announceRenderContext();

private:
    explicit MpvCore(mpv_handle *handle);

    mpv_handle *m_handle;
    // Guards m_item against the item going away while another thread posts to it.
    std::mutex m_mutex;
    ExtVideo *m_item = nullptr;
    static inline std::atomic<int> s_live{0};
};

} // namespace tamrix
