/*
 * Runs material fades as named tasks on one shared component. Fade replaces the task that carries
 * the material's name, and FadeCoR then writes one step a frame. The state is passed by value, so
 * each task has its own copy and keeps its material alive while it runs.
 */
#include "sprites/FadeInOut.h"

#include <cmath>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"

REGISTER_COMPONENT(FadeInOut, Component, nullptr);

namespace {
std::string TaskName(const Material& material) {
    return "FadeCoR" + std::to_string(material.InstanceId());
}
}  // namespace

void FadeInOut::Awake() {
    // A later instance takes over only when the reference is empty.
    if (!msSingleton) msSingleton = Ref<FadeInOut>(this);
}

float FadeInOut::Fade(const std::shared_ptr<Material>& mat, float speedInSeconds, float alpha) {
    if (!mat) return 0.0f;
    const float present = mat->Color().a;
    FadeInOut* fader = msSingleton.Get();
    if (!fader) return present;
    parameters p;
    p.alpha = present;
    p.targetAlpha = alpha;
    p.waitTime = speedInSeconds;
    p.thisMaterial = mat;
    p.col = glm::vec4(1.0f, 1.0f, 1.0f, present);
    const std::string name = TaskName(*mat);
    fader->StopTask(name);
    fader->StartTask(name, [fader, p] { return fader->FadeCoR(p); });
    return present;
}

Routine FadeInOut::FadeCoR(parameters p) {
    for (;;) {
        const float present = p.thisMaterial->Color().a;
        // At 0.2 a frame, alpha goes from 1 to 0.8, 0.6 and so on; the last step assigns the
        // target itself, which lets this exact comparison end the loop.
        if (present == p.targetAlpha) co_return;
        const float change = Time::DeltaTime() * p.waitTime;
        // A fade without speed would never arrive; it arrives at once.
        if (p.waitTime <= 0.0f || std::abs(p.targetAlpha - p.alpha) <= change)
            p.alpha = p.targetAlpha;
        else
            p.alpha += p.targetAlpha > p.alpha ? change : -change;
        p.col = glm::vec4(1.0f, 1.0f, 1.0f, p.alpha);
        p.thisMaterial->Color(p.col);
        co_yield nullptr;
    }
}
