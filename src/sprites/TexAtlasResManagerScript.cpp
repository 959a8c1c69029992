/*
 * Registers as one user of TexAtlas in Awake and deregisters in OnDestroy, so TexAtlas must name
 * the same atlas at both moments or the counts go wrong.
 */
#include "sprites/TexAtlasResManagerScript.h"

#include "platform/core/ComponentRegistry.h"
#include "sprites/TexAtlasScript.h"

REGISTER_COMPONENT(TexAtlasResManagerScript, Component, &TexAtlasResManagerScript::Describe);

void TexAtlasResManagerScript::Describe(FieldTable<TexAtlasResManagerScript>& f) {
    f.Field("TexAtlas", &TexAtlasResManagerScript::TexAtlas);
}

void TexAtlasResManagerScript::Awake() {
    if (!TexAtlas) return;
    TexAtlas->ResManager(Ref<Node>(&GetNode()));
    TexAtlas->LoadResources(false);
}

void TexAtlasResManagerScript::OnDestroy() {
    if (TexAtlas) TexAtlas->UnloadResources();
}
