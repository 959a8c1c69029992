/*
 * Connects a VideoPlayer to a sprite through a chain of callbacks. Init finds or adds both
 * components, passes the fields on and starts preparing; OnPrepareCompleted creates the target
 * texture, fits the sprite to it and rewinds; OnFrameReady reveals the sprite and calls the
 * listeners. Frame-ready events work as a one-shot: OnFrameReady switches them off, and seeking or
 * stepping switches them on again through AwaitFrame. The methods that use the player tolerate its
 * absence, so calls before Init do nothing or answer a neutral value, except that Play is
 * remembered.
 */
#include "sprites/VideoSpriteScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoClip.h"
#include "sprites/SpriteScript.h"

void VideoSpriteScript::Describe(FieldTable<VideoSpriteScript>& f) {
    f.Field("Source", &VideoSpriteScript::Source);
    f.Field("Clip", &VideoSpriteScript::Clip);
    f.Field("Url", &VideoSpriteScript::Url);
    f.Field("VisibleFlag", &VideoSpriteScript::VisibleFlag);
    f.Field("SkipOnDropFlag", &VideoSpriteScript::SkipOnDropFlag);
    f.Field("PlayOnAwakeFlag", &VideoSpriteScript::PlayOnAwakeFlag);
    f.Field("PlayOnEnableFlag", &VideoSpriteScript::PlayOnEnableFlag);
}

REGISTER_COMPONENT(VideoSpriteScript, Component, &VideoSpriteScript::Describe);

void VideoSpriteScript::Init() {
    Node& node = GetNode();
    VideoPlayer* player = node.GetComponent<VideoPlayer>();
    // Only a player made here gets these settings; one already on the node keeps its own. Playing
    // on awake is off because starting goes through Play.
    if (!player) {
        player = node.AddComponent<VideoPlayer>();
        player->PlayOnAwake(false);
        player->WaitForFirstFrame(true);
        player->AspectRatio(VideoPlayer::VideoAspectRatio::NO_SCALING);
        player->RenderMode(VideoPlayer::VideoRenderMode::RENDER_TEXTURE);
    }
    mVideoPlayer = Ref<VideoPlayer>(player);
    player->SkipOnDrop(SkipOnDropFlag);

    SpriteScript* sprite = node.GetComponent<SpriteScript>();
    if (!sprite) sprite = node.AddComponent<SpriteScript>();
    mVideoSprite = Ref<SpriteScript>(sprite);
    sprite->Apply();

    if (MeshRenderer* renderer = sprite->GetRenderer()) {
        if (!renderer->SharedMaterial()) {
            if (!mVideoMaterial) {
                mVideoMaterial = std::make_shared<Material>("wuz/UnlitTransparentAlpha");
                mVideoMaterial->Name("VideoSpriteMaterial");
            }
            renderer->SharedMaterial(mVideoMaterial);
        } else {
            // Adopted, not copied: OnPrepareCompleted will replace the main texture of this very
            // material, also for anything else that uses it.
            mVideoMaterial = renderer->SharedMaterial();
        }
    }

    sprite->Visible(VisibleFlag);
    player->Source(Source);
    if (Source == VideoPlayer::VideoSource::URL)
        player->Url(Url);
    else
        player->Clip(Clip);

    // With neither a URL nor a clip there is nothing to prepare, and the sprite keeps the
    // visibility set above.
    const bool something = Source == VideoPlayer::VideoSource::URL ? !Url.empty() : Clip != nullptr;
    if (!player->IsPrepared() && something) {
        mFrameReadyFlag = false;
        sprite->Visible(false);
        // Init runs again on every Apply, and the stored number keeps the callback from being
        // added twice. It is added before Prepare so that the completion cannot be missed.
        if (!mPreparedListener)
            mPreparedListener =
                player->AddPrepareCompleted([this](VideoPlayer& p) { OnPrepareCompleted(p); });
        player->TimeReference(VideoPlayer::VideoTimeReference::INTERNAL_TIME);
        player->Prepare();
    }
}

void VideoSpriteScript::OnPrepareCompleted(VideoPlayer& player) {
    // The size of the decoded texture takes precedence; the player's own figures serve only when
    // it has no texture yet.
    const std::shared_ptr<Texture2D> decoded = player.Texture();
    const int w = decoded ? decoded->Width() : player.Width();
    const int h = decoded ? decoded->Height() : player.Height();
    // The frames land in a texture of the video's size, which the material shows.
    auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32);
    texture->Name("VideoSpriteTexture");
    if (mVideoMaterial) mVideoMaterial->MainTexture(texture);

    if (SpriteScript* sprite = mVideoSprite.Get()) {
        // The sprite shows the whole texture: for a 1280 by 720 video, the region starts at 0, 0
        // and spans 1280 by 720.
        sprite->TexOffsetX = 0;
        sprite->TexOffsetY = 0;
        sprite->TexWidth = w;
        sprite->TexHeight = h;
        sprite->Apply();
    }

    player.TargetTexture(texture);
    // Switched on ahead of the rewind so that the first frame is reported, since that report is
    // what reveals the sprite.
    player.SendFrameReadyEvents(true);
    if (!mFrameListener)
        mFrameListener = player.AddFrameReady([this](VideoPlayer& p, int64_t f) { OnFrameReady(p, f); });
    player.Time(0.0);
    player.Frame(0);

    // A remembered Play starts only here, after the target texture and the frame listener are in
    // place.
    if (mWantToPlayFlag) {
        mWantToPlayFlag = false;
        Play();
    }
}

void VideoSpriteScript::OnFrameReady(VideoPlayer& player, int64_t frame) {
    // Uses VisibleFlag instead of plain true, so a Visible(false) made while preparing still holds
    // when the frame arrives.
    if (SpriteScript* sprite = mVideoSprite.Get()) sprite->Visible(VisibleFlag);
    mFrameReadyFlag = true;
    // Must come before the listeners: one that calls StepForward or Frame switches the events on
    // again through AwaitFrame, and switching them off afterwards would lose that request.
    player.SendFrameReadyEvents(false);
    // By index and by copy: a listener may add or remove listeners.
    for (size_t i = 0; i < mOnFrameReadyEvent.size(); ++i) {
        OnFrameReadyDelegate call = mOnFrameReadyEvent[i].second;
        if (call) call(frame);
    }
}

void VideoSpriteScript::Play() {
    VideoPlayer* player = mVideoPlayer.Get();
    if (player && player->IsPrepared()) {
        player->Play();
        mWantToPlayFlag = false;
    } else {
        mWantToPlayFlag = true;
    }
}

void VideoSpriteScript::Pause() {
    // Also drops a remembered Play, which would otherwise start the video once preparation
    // completes.
    mWantToPlayFlag = false;
    if (VideoPlayer* player = mVideoPlayer.Get()) player->Pause();
}

void VideoSpriteScript::Stop() {
    mWantToPlayFlag = false;
    // Stopping is a pause followed by a seek to the start; the seek goes through Time, so the
    // frame it delivers is reported to the listeners.
    if (VideoPlayer* player = mVideoPlayer.Get()) player->Pause();
    Time(0.0);
}

void VideoSpriteScript::AwaitFrame() {
    mFrameReadyFlag = false;
    if (VideoPlayer* player = mVideoPlayer.Get()) player->SendFrameReadyEvents(true);
}

void VideoSpriteScript::StepForward() {
    // The events are switched on before the step so that the frame it delivers is the one
    // reported.
    AwaitFrame();
    if (VideoPlayer* player = mVideoPlayer.Get()) player->StepForward();
}

// Asks the sprite, not VisibleFlag, so the answer is false while the sprite is hidden for
// preparation even if VisibleFlag is true.
bool VideoSpriteScript::Visible() const {
    const SpriteScript* sprite = mVideoSprite.Get();
    return sprite && sprite->Visible();
}

void VideoSpriteScript::Visible(bool visible) {
    VisibleFlag = visible;
    if (SpriteScript* sprite = mVideoSprite.Get()) sprite->Visible(visible);
}

bool VideoSpriteScript::IsPrepared() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p && p->IsPrepared();
}
bool VideoSpriteScript::IsPlaying() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p && p->IsPlaying();
}
uint64_t VideoSpriteScript::FrameCount() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p ? p->FrameCount() : 0;
}
float VideoSpriteScript::FrameRate() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p ? p->FrameRate() : 0.0f;
}
int64_t VideoSpriteScript::Frame() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    // Frame 0 is a real position, so -1 stands for having no player.
    return p ? p->Frame() : -1;
}
void VideoSpriteScript::Frame(int64_t frame) {
    AwaitFrame();
    if (VideoPlayer* p = mVideoPlayer.Get()) p->Frame(frame);
}
double VideoSpriteScript::Time() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p ? p->Time() : 0.0;
}
void VideoSpriteScript::Time(double seconds) {
    AwaitFrame();
    if (VideoPlayer* p = mVideoPlayer.Get()) p->Time(seconds);
}
bool VideoSpriteScript::Looping() const {
    const VideoPlayer* p = mVideoPlayer.Get();
    return p && p->IsLooping();
}
// No field keeps this setting, so it must be called after Init; without a player it is dropped.
void VideoSpriteScript::Looping(bool looping) {
    if (VideoPlayer* p = mVideoPlayer.Get()) p->IsLooping(looping);
}

int VideoSpriteScript::AddOnFrameReady(OnFrameReadyDelegate listener) {
    mOnFrameReadyEvent.emplace_back(mNextListenerId, std::move(listener));
    // Numbers count up from 1 and are not reused, so a number kept after its listener was removed
    // matches no later one.
    return mNextListenerId++;
}

void VideoSpriteScript::RemoveOnFrameReady(int id) {
    std::erase_if(mOnFrameReadyEvent, [id](const auto& l) { return l.first == id; });
}

void VideoSpriteScript::Awake() {
    Init();
    // Needs the player that Init sets; while the video is still preparing, this only leaves the
    // request in mWantToPlayFlag.
    if (PlayOnAwakeFlag) Play();
}

void VideoSpriteScript::OnEnable() {
    if (PlayOnEnableFlag) Play();
}

// Both callbacks capture this component, and the player is a separate one that may outlive it, so
// they are removed before it goes. Zeroing the numbers makes a second call do nothing and would
// let Init add the callbacks again.
void VideoSpriteScript::StopListening() {
    if (VideoPlayer* player = mVideoPlayer.Get()) {
        if (mPreparedListener) player->RemoveListener(mPreparedListener);
        if (mFrameListener) player->RemoveListener(mFrameListener);
    }
    mPreparedListener = mFrameListener = 0;
}

void VideoSpriteScript::OnDestroy() {
    StopListening();
}
