/*
 * Builds a full-screen movie out of scene nodes and hands back a small shared handle to it. A root
 * node in the persistent scene carries the player, a camera, the script and, if there is sound,
 * its source; a child quad shows the player's texture. The player is prepared before the rest
 * because the quad's size and texture come from the opened file. After that the script polls the
 * player in Update and calls End, which marks the handle ended and destroys the root. A caller
 * that drops the handle does not stop the movie.
 */
#include "platform/video/FullScreenMovie.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/detail/MovieDecoder.h"

namespace {

// Watches the player and the input; ends the movie when it has played or is cancelled.
class FullScreenMovieScript : public Component {
public:
    // Weak, as the handle belongs to the caller; End simply skips marking it when it is gone.
    std::weak_ptr<FullScreenMovie> movie;
    Ref<VideoPlayer> player;
    Ref<AudioSource> sound;
    FullScreenMovie::ControlMode control = FullScreenMovie::ControlMode::CANCEL_ON_INPUT;
    // Set once the player has been seen playing. Playback begins only in an Update of the player,
    // so without this flag the script could take the wait before it for the end of the movie.
    // Input does not cancel before then either.
    bool started = false;

    // A finger already resting on the screen does not count, only a touch in its BEGAN phase.
    static bool AnyInput() {
        if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) return true;
        for (const Touch& t : Input::Touches())
            if (t.phase == TouchPhase::BEGAN) return true;
        return !Input::InputString().empty() || Input::GetKeyDown(KeyCode::ESCAPE) ||
               Input::GetKeyDown(KeyCode::RETURN) || Input::GetKeyDown(KeyCode::SPACE);
    }

    void Update() override {
        VideoPlayer* p = player.Get();
        if (p && p->IsPlaying()) started = true;
        const bool cancelled =
            control == FullScreenMovie::ControlMode::CANCEL_ON_INPUT && started && AnyInput();
        // Pausing or stopping the player from outside also ends the movie, since this test sees
        // only that it no longer plays.
        if (!p || cancelled || (started && !p->IsPlaying())) End();
    }

    // Reached from Update and from Cancel. The handle is marked before the node is destroyed, so
    // IsPlaying turns false at once.
    void End() {
        if (AudioSource* s = sound.Get()) s->Stop();
        if (auto m = movie.lock()) m->Ended();
        Destroy(&GetNode());
    }
};

}  // namespace

std::shared_ptr<FullScreenMovie> FullScreenMovie::Play(std::string_view name, const glm::vec4& background,
                                                       ControlMode control, ScalingMode scaling) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    auto clip = VideoClip::Load(name);
    Node* root = engine->PersistentScene().CreateNode("FullScreenMovie");
    root->Layer(kLayer);
    auto* player = root->AddComponent<VideoPlayer>();
    player->PlayOnAwake(false);
    player->Clip(clip);
    // Opens the file and decodes the first picture within this call, so Failed, Width, Height and
    // Texture can be used below although IsPrepared stays false until the player's next Update.
    player->Prepare();
    if (player->Failed()) {  // nothing could be opened: the player has said why
        engine->DestroyImmediate(*root);
        return nullptr;
    }

    auto* camera = root->AddComponent<Camera>();
    const float sw = static_cast<float>(std::max(1, Application::ScreenWidth()));
    const float sh = static_cast<float>(std::max(1, Application::ScreenHeight()));
    camera->Orthographic(true);
    // Half the screen height, so that one world unit is one screen pixel: 1080 pixels give 540, a
    // view from -540 to 540.
    camera->OrthographicSize(sh / 2.0f);
    camera->NearClipPlane(0.1f);
    camera->FarClipPlane(100.0f);
    camera->Depth(kCameraDepth);
    camera->Clear(Camera::ClearFlags::SOLID_COLOR);
    camera->BackgroundColor(background);
    // Only the bit of kLayer is set, so this camera draws nothing of the game; the root and the
    // picture must both stay on that layer.
    camera->CullingMask(int32_t{1} << kLayer);

    const float w = static_cast<float>(player->Width());
    const float h = static_cast<float>(player->Height());
    float qw = w, qh = h;
    switch (scaling) {
        case ScalingMode::NONE:
            break;
        case ScalingMode::ASPECT_FIT:
        case ScalingMode::ASPECT_FILL: {
            // A 1280x720 movie on a 1920x1200 screen has the ratios 1.5 and 1.667. ASPECT_FIT
            // takes 1.5 and gives 1920x1080, leaving background above and below; ASPECT_FILL takes
            // 1.667 and gives about 2133x1200, cut at the sides.
            const float s =
                scaling == ScalingMode::ASPECT_FIT ? std::min(sw / w, sh / h) : std::max(sw / w, sh / h);
            qw = w * s;
            qh = h * s;
            break;
        }
        case ScalingMode::FILL:
            qw = sw;
            qh = sh;
            break;
    }
    Node* picture = engine->PersistentScene().CreateNode("Picture", root);
    picture->Layer(kLayer);
    picture->LocalPosition(glm::vec3(0.0f, 0.0f, 10.0f));
    auto mesh = std::make_shared<Mesh>();
    // Corners run from the bottom left by way of the top left; v is 0 at the bottom because the
    // texture's rows start there.
    const std::array<glm::vec3, 4> corners = {glm::vec3(-qw / 2, -qh / 2, 0), glm::vec3(-qw / 2, qh / 2, 0),
                                              glm::vec3(qw / 2, qh / 2, 0), glm::vec3(qw / 2, -qh / 2, 0)};
    const std::array<glm::vec2, 4> uv = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)};
    const std::array<uint32_t, 6> triangles = {0, 1, 2, 0, 2, 3};
    mesh->Vertices(corners);
    mesh->Uv(uv);
    mesh->Triangles(triangles);
    mesh->RecalculateBounds();
    auto material = std::make_shared<Material>("Unlit/Texture");
    material->Name("FullScreenMovie");
    // Later frames are written into this same texture object, so the material needs no further
    // care.
    material->MainTexture(player->Texture());
    auto* renderer = picture->AddComponent<MeshRenderer>();
    renderer->SharedMesh(mesh);
    renderer->SharedMaterial(material);
    // The movie takes the pointer: its camera is asked first, and a box over the whole screen
    // is what every press and touch finds, so nothing of the game under it hears of them.
    picture->AddComponent<BoxCollider>()->Size(glm::vec3(sw, sh, 1.0f));

    auto movie = std::make_shared<FullScreenMovie>();
    movie->mNode = Ref<Node>(root);
    auto* script = root->AddComponent<FullScreenMovieScript>();
    script->movie = movie;
    script->player = Ref<VideoPlayer>(player);
    script->control = control;

    // The sound track, decoded whole, through the engine's audio service.
    MovieDecoder sound;
    std::vector<int16_t> samples;
    int frequency = 0;
    // A movie whose sound cannot be decoded plays on in silence. The whole track is decoded before
    // Play returns.
    if (sound.DecodeSound(player->FilePath(), samples, frequency)) {
        auto* source = root->AddComponent<AudioSource>();
        source->PlayOnAwake(false);
        source->Clip(AudioClip::Create("movie:" + std::string(name), frequency, 2, std::move(samples)));
        source->Play();
        script->sound = Ref<AudioSource>(source);
    }
    // Preparation is still pending here, so this only notes the wish to play; the player's next
    // Update starts it.
    player->Play();
    return movie;
}

// The node is tested too, for the case that something other than End destroyed it.
bool FullScreenMovie::IsPlaying() const {
    return !mEnded && mNode;
}

// Goes through the script's End so that the sound stops as well; without a node or script only the
// flag is left to set.
void FullScreenMovie::Cancel() {
    if (Node* node = mNode.Get()) {
        if (auto* script = node->GetComponent<FullScreenMovieScript>()) {
            script->End();
            return;
        }
    }
    mEnded = true;
}

Node* FullScreenMovie::GetNode() const {
    return mNode.Get();
}
