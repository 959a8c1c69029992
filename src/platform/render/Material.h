#pragma once
// What a renderer draws a mesh with: a shader by name and the values of its properties
// (colour, main texture, named textures, vectors, matrices, floats) and a drawing order.
//
// Materials are shared (std::shared_ptr): every sprite of an atlas shows the atlas material
// itself, which is what lets the renderer draw them in one batch. A copy (the copy
// constructor) is a new material with its own InstanceId and the same values; a clipping
// panel gives its content such copies.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

class Shader;
class Texture;

class Material {
public:
    // An unknown shader name logs an error and gives "Unlit/Transparent".
    explicit Material(std::string_view shaderName);
    explicit Material(const Shader* shader);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    int InstanceId() const { return mInstanceId; }
    const std::string& Name() const { return mName; }
    void Name(std::string name) { mName = std::move(name); }

    const Shader& GetShader() const { return *mShader; }
    void SetShader(const Shader* shader);

    // Drawing order: the shader's unless set; -1 sets it back to the shader's.
    int RenderQueue() const;
    void RenderQueue(int queue) { mRenderQueue = queue; }

    // "_Color" and "_MainTex".
    glm::vec4 Color() const;
    void Color(const glm::vec4& color);
    std::shared_ptr<Texture> MainTexture() const;
    void MainTexture(std::shared_ptr<Texture> texture);

    // Whether the shader reads the property (a clipping panel asks for "_XyWidthHeight").
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    // Named properties. A property never set reads as 0 (colours: white, matrices: the
    // identity, textures: none).
    void SetFloat(int id, float value);
    void SetVector(int id, const glm::vec4& value);
    void SetColor(int id, const glm::vec4& value) { SetVector(id, value); }
    void SetMatrix(int id, const glm::mat4& value);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    float GetFloat(int id) const;
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetColor(int id) const;
    glm::mat4 GetMatrix(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    // The same by name (interned through Shader::PropertyToID).
    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetColor(std::string_view name, const glm::vec4& value);
    void SetMatrix(std::string_view name, const glm::mat4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetColor(std::string_view name) const;
    glm::mat4 GetMatrix(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    enum class PropertyKind { FLOAT, VECTOR, MATRIX, TEXTURE };
    struct Property {
        int id;
        PropertyKind kind;
        glm::mat4 value;  // floats in [0][0], vectors in [0]
        std::shared_ptr<Texture> texture;
    };
    // Every property set, in the order first set; for the backends.
    const std::vector<Property>& Properties() const { return mProperties; }

private:
    Property* FindProperty(int id);
    const Property* FindProperty(int id) const;
    Property& Slot(int id, PropertyKind kind);

    int mInstanceId;
    std::string mName;
    const Shader* mShader;
    int mRenderQueue = -1;
    std::vector<Property> mProperties;
};
