#pragma once
// Holds an atlas loaded for as long as its object lives, whatever sprites come and go (a
// page of help pictures, say, that should not reload each time it is shown).
#include "platform/core/Component.h"

class TexAtlasScript;
template <class T>
class FieldTable;

class TexAtlasResManagerScript : public Component {
public:
    static void Describe(FieldTable<TexAtlasResManagerScript>& f);

    Ref<TexAtlasScript> TexAtlas;

    void Awake() override;
    void OnDestroy() override;
};
