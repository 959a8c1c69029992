#pragma once
// Fades a material's "_Color" to a target alpha (white with that alpha), at a number of alpha
// units a second, on an engine task of the first FadeInOut created:
//
//   FadeInOut::Fade(material, 2.0f, 0.0f);   // fade out in half a second
//
// Each material fades on its own: a new fade of a material replaces its running one, and a fade
// that reaches its target ends without touching the fades of other materials. Without a
// FadeInOut in the scene, Fade only answers the present alpha.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Material;

class FadeInOut : public Component {
public:
    // The state of one fade.
    struct parameters {
        float alpha = 0.0f;        // the alpha written last
        float targetAlpha = 0.0f;  // where it goes
        float waitTime = 0.0f;     // alpha change per second
        std::shared_ptr<Material> thisMaterial;
        glm::vec4 col{1.0f};  // white with the present alpha
        bool isDone = false;
    };

    // Starts the fade and answers the material's present alpha.
    static float Fade(const std::shared_ptr<Material>& mat, float speedInSeconds, float alpha);
    static FadeInOut* Singleton() { return msSingleton.Get(); }

    void Awake() override;

private:
    Routine FadeCoR(parameters p);

    static inline Ref<FadeInOut> msSingleton;
};
