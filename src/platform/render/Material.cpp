/*
 * Holds a shader pointer and a flat list of property values, each tagged with an integer id and a
 * kind. Setters reach their entry through Slot, which adds it when missing; getters use
 * FindProperty and return a default when the entry is absent or of another kind. The overloads
 * taking a name turn it into an id with Shader::PropertyToID and forward to the id versions.
 */
#include "platform/render/Material.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace {
// Counts up with each construction, copies included.
int gNextInstanceId = 1;

// Stands in for a missing shader. RenderQueue and HasProperty use mShader without a null check, so
// this lookup has to succeed.
const Shader* FallbackShader() {
    return Shader::Find("Unlit/Transparent");
}

int ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
}  // namespace

Material::Material(std::string_view shaderName)
    : mInstanceId(gNextInstanceId++), mShader(Shader::Find(shaderName)) {
    if (!mShader) {
        Log::Error("Material: no shader '" + std::string(shaderName) + "'; drawing with Unlit/Transparent");
        mShader = FallbackShader();
    }
}

Material::Material(const Shader* shader)
    : mInstanceId(gNextInstanceId++), mShader(shader ? shader : FallbackShader()) {}

// Written out because a default copy would repeat the instance id. Property values are copied,
// while textures are shared with the source through their shared_ptr.
Material::Material(const Material& o)
    : mInstanceId(gNextInstanceId++),
      mName(o.mName),
      mShader(o.mShader),
      mRenderQueue(o.mRenderQueue),
      mProperties(o.mProperties) {}

// Stored properties and the queue override survive the change of shader.
void Material::SetShader(const Shader* shader) {
    mShader = shader ? shader : FallbackShader();
}

// A negative mRenderQueue means "use the shader's"; 0 is already an override.
int Material::RenderQueue() const {
    return mRenderQueue < 0 ? mShader->RenderQueue() : mRenderQueue;
}

glm::vec4 Material::Color() const {
    return GetColor(ColorId());
}
void Material::Color(const glm::vec4& color) {
    SetVector(ColorId(), color);
}
std::shared_ptr<Texture> Material::MainTexture() const {
    return GetTexture(MainTexId());
}
void Material::MainTexture(std::shared_ptr<Texture> texture) {
    SetTexture(MainTexId(), std::move(texture));
}

// Asks the shader, not the stored values: a value set for a property the shader lacks is kept but
// does not show here.
bool Material::HasProperty(std::string_view name) const {
    return mShader->HasProperty(name);
}
bool Material::HasProperty(int id) const {
    return mShader->HasProperty(id);
}

Material::Property* Material::FindProperty(int id) {
    for (auto& p : mProperties)
        if (p.id == id) return &p;
    return nullptr;
}

const Material::Property* Material::FindProperty(int id) const {
    for (const auto& p : mProperties)
        if (p.id == id) return &p;
    return nullptr;
}

// The reference holds only until another property is added, as push_back may move the list.
// Setting an id with another kind reuses its entry; old data left in it does not show, since each
// setter overwrites all that the getter of its kind reads.
Material::Property& Material::Slot(int id, PropertyKind kind) {
    if (Property* p = FindProperty(id)) {
        p->kind = kind;
        return *p;
    }
    mProperties.push_back({id, kind, glm::mat4(0.0f), nullptr});
    return mProperties.back();
}

void Material::SetFloat(int id, float value) {
    Slot(id, PropertyKind::FLOAT).value[0][0] = value;
}
void Material::SetVector(int id, const glm::vec4& value) {
    Slot(id, PropertyKind::VECTOR).value[0] = value;
}
void Material::SetMatrix(int id, const glm::mat4& value) {
    Slot(id, PropertyKind::MATRIX).value = value;
}
void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    Slot(id, PropertyKind::TEXTURE).texture = std::move(texture);
}

// Kinds are not converted: after SetVector on an id, GetFloat gives 0 for it, not the first
// component.
float Material::GetFloat(int id) const {
    const Property* p = FindProperty(id);
    return p && p->kind == PropertyKind::FLOAT ? p->value[0][0] : 0.0f;
}
glm::vec4 Material::GetVector(int id) const {
    const Property* p = FindProperty(id);
    return p && p->kind == PropertyKind::VECTOR ? p->value[0] : glm::vec4(0.0f);
}
// Reads the same entries as GetVector but defaults to white, which leaves a colour unchanged when
// multiplied.
glm::vec4 Material::GetColor(int id) const {
    const Property* p = FindProperty(id);
    return p && p->kind == PropertyKind::VECTOR ? p->value[0] : glm::vec4(1.0f);
}
glm::mat4 Material::GetMatrix(int id) const {
    const Property* p = FindProperty(id);
    return p && p->kind == PropertyKind::MATRIX ? p->value : glm::mat4(1.0f);
}
// Null means unset, of another kind, or set to null; callers cannot tell these apart.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = FindProperty(id);
    return p && p->kind == PropertyKind::TEXTURE ? p->texture : nullptr;
}

void Material::SetFloat(std::string_view n, float v) {
    SetFloat(Shader::PropertyToID(n), v);
}
void Material::SetVector(std::string_view n, const glm::vec4& v) {
    SetVector(Shader::PropertyToID(n), v);
}
// Stored as a vector, so GetVector and GetColor both read it back.
void Material::SetColor(std::string_view n, const glm::vec4& v) {
    SetVector(Shader::PropertyToID(n), v);
}
void Material::SetMatrix(std::string_view n, const glm::mat4& v) {
    SetMatrix(Shader::PropertyToID(n), v);
}
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(n), std::move(t));
}
float Material::GetFloat(std::string_view n) const {
    return GetFloat(Shader::PropertyToID(n));
}
glm::vec4 Material::GetVector(std::string_view n) const {
    return GetVector(Shader::PropertyToID(n));
}
glm::vec4 Material::GetColor(std::string_view n) const {
    return GetColor(Shader::PropertyToID(n));
}
glm::mat4 Material::GetMatrix(std::string_view n) const {
    return GetMatrix(Shader::PropertyToID(n));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    return GetTexture(Shader::PropertyToID(n));
}
