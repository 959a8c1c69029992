/*
 * Decodes a movie's video into RGBA pictures and its audio into 16-bit stereo samples through
 * FFmpeg. Open builds the demuxer and codec in locals and moves them into mImpl last, so NextFrame
 * and Seek can take a non-null codec as proof that the rest is ready. NextFrame reads packets only
 * when the codec asks for input, and Seek moves the demuxer, then empties the codec so that both
 * stand at the same place. DecodeSound opens the path with a demuxer and codec of its own and
 * leaves the video position alone.
 */
#include "platform/video/detail/MovieDecoder.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Bounds on what one file may cost before it is refused.
constexpr int64_t kProbeBytes = 4 << 20;
constexpr int64_t kAnalyzeMicroseconds = 3'000'000;
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t{4096} * 4096;
// Packets read in a row without a picture before the stream counts as broken.
constexpr int kMaxBarrenPackets = 2000;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's close call takes the address of a pointer and nulls it; here that is only the
// parameter's copy. Closing the format also frees its streams, so an AVStream pointer must not
// outlive it.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

// Opens `path` with bounded probing; nullptr and `error` on failure.
FormatPtr OpenFormat(const std::string& path, std::string* error) {
    // FFmpeg's own chatter stays out of the log: the player writes one line of its own.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    // Allocated by hand because the limits must be set before avformat_open_input starts to read.
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    raw->probesize = kProbeBytes;
    raw->max_analyze_duration = kAnalyzeMicroseconds;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    // On failure avformat_open_input has already freed the context, so FormatPtr takes ownership
    // only after this check.
    if (rc < 0) {
        if (error) *error = AvError(rc);
        return nullptr;
    }
    FormatPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0) {
        if (error) *error = "no stream information: " + AvError(rc);
        return nullptr;
    }
    return format;
}

CodecPtr OpenCodec(AVStream* stream, std::string* error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        if (error) *error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
        if (error) *error = "the decoder cannot take the stream's parameters";
        return nullptr;
    }
    context->thread_count = 1;
    int rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0) {
        if (error) *error = "the decoder does not open: " + AvError(rc);
        return nullptr;
    }
    return context;
}

}  // namespace

// Replaced as a whole by each Open. Members are destroyed from the bottom up, so the codec goes
// before the format. startPts counts ticks of timeBase seconds.
struct MovieDecoder::Impl {
    FormatPtr format;
    CodecPtr codec;
    std::unique_ptr<AVFrame, FrameCloser> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScaleCloser> scale;
    int stream = -1;
    double timeBase = 0.0;
    int64_t startPts = 0;
    bool drained = false;  // the decoder was told the stream ended
};

MovieDecoder::MovieDecoder() : mImpl(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::IsOpen() const {
    return mImpl->codec != nullptr;
}

bool MovieDecoder::Open(const std::string& path, std::string* error) {
    // Dropping the old state first means a failed Open leaves the decoder closed, even if a movie
    // was open before.
    mImpl = std::make_unique<Impl>();
    FormatPtr format = OpenFormat(path, error);
    if (!format) return false;
    int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        if (error) *error = "no video stream";
        return false;
    }
    AVStream* st = format->streams[stream];
    const int w = st->codecpar->width;
    const int h = st->codecpar->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels) {
        if (error) *error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of bounds";
        return false;
    }
    CodecPtr codec = OpenCodec(st, error);
    if (!codec) return false;
    // The average rate is preferred, then FFmpeg's guess at the base rate, then 25 per second.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
    mWidth = w;
    mHeight = h;
    mFrameRate = av_q2d(rate);
    mImpl->timeBase = av_q2d(st->time_base);
    mImpl->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    // The two lengths use different units: 10 seconds is 10240 ticks in a stream with a time base
    // of 1/1024, but 10,000,000 in the container, which counts in AV_TIME_BASE.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        mDuration = static_cast<double>(st->duration) * mImpl->timeBase;
    else if (format->duration > 0)
        mDuration = static_cast<double>(format->duration) / AV_TIME_BASE;
    mFrameCount = st->nb_frames > 0 ? st->nb_frames : std::llround(mDuration * mFrameRate);
    // Sizes match on both sides, so only the pixel format changes. A format still unknown is taken
    // as YUV420P; NextFrame asks again with the format of each decoded picture.
    mImpl->scale.reset(sws_getContext(w, h,
                                      codec->pix_fmt == AV_PIX_FMT_NONE ? AV_PIX_FMT_YUV420P : codec->pix_fmt,
                                      w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!mImpl->scale || !mImpl->frame || !mImpl->packet) {
        if (error) *error = "no picture converter for the stream's pixel format";
        return false;
    }
    mImpl->stream = stream;
    mImpl->format = std::move(format);
    mImpl->codec = std::move(codec);
    return true;
}

bool MovieDecoder::NextFrame(std::vector<uint8_t>& rgba, double& seconds) {
    Impl& m = *mImpl;
    if (!m.codec) return false;
    int barren = 0;
    for (;;) {
        int rc = avcodec_receive_frame(m.codec.get(), m.frame.get());
        if (rc == 0) break;
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) return false;
        // Once drained, the codec gets no more input, so another request for data would loop
        // without end.
        if (m.drained) return false;
        if (++barren > kMaxBarrenPackets) return false;
        rc = av_read_frame(m.format.get(), m.packet.get());
        if (rc < 0) {
            // End of file (or a read error): let the decoder give what it still holds.
            avcodec_send_packet(m.codec.get(), nullptr);
            m.drained = true;
            continue;
        }
        // The codec has just answered EAGAIN, so it has room for a packet. The result is not
        // checked: a rejected packet yields no picture and the loop reads on.
        if (m.packet->stream_index == m.stream) avcodec_send_packet(m.codec.get(), m.packet.get());
        av_packet_unref(m.packet.get());
    }
    AVFrame* f = m.frame.get();
    if (f->width != mWidth || f->height != mHeight) {
        av_frame_unref(f);
        return false;  // a stream that changes size mid-way is not one we show
    }
    // sws_getCachedContext returns the same scaler or frees it and makes another, so the pointer
    // must give up ownership first; otherwise reset would free a scaler that is still in use or
    // already gone.
    m.scale.reset(sws_getCachedContext(m.scale.release(), f->width, f->height,
                                       static_cast<AVPixelFormat>(f->format), mWidth, mHeight,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m.scale) {
        av_frame_unref(f);
        return false;
    }
    const size_t row = static_cast<size_t>(mWidth) * 4;
    rgba.resize(row * static_cast<size_t>(mHeight));
    // Written from the top row of the movie into the last row of the buffer, upwards.
    uint8_t* dst[4] = {rgba.data() + row * static_cast<size_t>(mHeight - 1), nullptr, nullptr, nullptr};
    // The negative stride walks back through the buffer: for 4x3 pixels a row is 16 bytes, and the
    // rows go to offsets 32, 16 and 0.
    int dstStride[4] = {-static_cast<int>(row), 0, 0, 0};
    sws_scale(m.scale.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    // With startPts 512 and a time base of 1/1024, timestamp 3072 is 2560 ticks in, or 2.5
    // seconds. A picture without a timestamp reports 0.
    seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts - m.startPts) * m.timeBase;
    av_frame_unref(f);
    return true;
}

bool MovieDecoder::Seek(double seconds) {
    Impl& m = *mImpl;
    if (!m.codec) return false;
    if (seconds < 0.0) seconds = 0.0;
    // The reverse of NextFrame's sum: 2.5 seconds becomes 2560 ticks plus the start of 512, so
    // 3072.
    const int64_t target = m.startPts + static_cast<int64_t>(seconds / m.timeBase);
    int rc = av_seek_frame(m.format.get(), m.stream, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) rc = av_seek_frame(m.format.get(), m.stream, m.startPts, AVSEEK_FLAG_BACKWARD);
    // Drops pictures and references from the old position. A drained codec accepts packets again
    // only after this, so drained is cleared with it.
    avcodec_flush_buffers(m.codec.get());
    m.drained = false;
    return rc >= 0;
}

bool MovieDecoder::DecodeSound(const std::string& path, std::vector<int16_t>& samples, int& frequency) {
    samples.clear();
    FormatPtr format = OpenFormat(path, nullptr);
    if (!format) return false;
    int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    CodecPtr codec = OpenCodec(format->streams[stream], nullptr);
    if (!codec || codec->sample_rate <= 0 || codec->sample_rate > 384000) return false;
    frequency = codec->sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, frequency, &codec->ch_layout, codec->sample_fmt,
                            frequency, 0, nullptr) < 0 ||
        swr_init(raw) < 0) {
        swr_free(&raw);
        return false;
    }
    std::unique_ptr<SwrContext, ResampleCloser> resample(raw);
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    // Counts single values, two per moment of sound: 600 seconds at 48000 Hz gives 57,600,000.
    const size_t limit = static_cast<size_t>(kMaxSoundSeconds * frequency) * 2;
    bool ended = false;
    int barren = 0;
    while (samples.size() < limit) {
        int rc = avcodec_receive_frame(codec.get(), frame.get());
        if (rc == 0) {
            barren = 0;
            // An upper bound per channel. The vector grows to it and is then cut to what
            // swr_convert wrote: a room of 1056 and 1024 samples got mean 2112 values, then 2048.
            const int room = swr_get_out_samples(resample.get(), frame->nb_samples);
            if (room <= 0) break;
            const size_t at = samples.size();
            samples.resize(at + static_cast<size_t>(room) * 2);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
            const int got = swr_convert(resample.get(), out, room,
                                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            samples.resize(at + static_cast<size_t>(got > 0 ? got : 0) * 2);
            av_frame_unref(frame.get());
            continue;
        }
        // Ends on the end of the stream, a decoder error or too long a run of packets without
        // sound; what was collected so far is kept.
        if (rc != AVERROR(EAGAIN) || ended || ++barren > kMaxBarrenPackets) break;
        if (av_read_frame(format.get(), packet.get()) < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            ended = true;
            continue;
        }
        if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
    // The loop tests the limit only between frames, so the last one may run past it.
    if (samples.size() > limit) samples.resize(limit);
    return !samples.empty();
}
