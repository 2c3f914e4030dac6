// Vertex declarations: which of Direct3D's vertex elements this device can
// feed to GL attributes, and where.
#include <algorithm>
#include <new>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_flavour.h"

namespace glplatform {

namespace {

// Indices 0 to 64 are read while looking for the end marker, so a declaration can have at most 64
// elements before it.
constexpr DWORD kMaxDeclarationElements = 64;

}  // namespace

// Walks the elements up to the 0xFF end marker. Only stream 0, the default method, offsets that
// are multiples of 4 and usage index 0 are accepted. POSITION goes to location 0 and COLOR to
// location 1, as FLOAT4 or D3DCOLOR. Any other element, a repeated location, or a declaration with
// no elements returns nullptr.
GlVertexDeclaration* GlVertexDeclaration::create(const D3DVERTEXELEMENT9* elements) {
    std::vector<Attribute> attributes;
    UINT minimumStride = 0;
    unsigned usedLocations = 0;
    for (DWORD i = 0;; ++i) {
        if (i > kMaxDeclarationElements) {
            return nullptr;  // no end marker where one must be
        }
        const D3DVERTEXELEMENT9& element = elements[i];
        // An end marker whose type is not UNUSED rejects the whole declaration.
        if (element.Stream == 0xFF) {
            if (element.Type != D3DDECLTYPE_UNUSED) {
                return nullptr;
            }
            break;
        }
        if (element.Stream != 0 || element.Method != D3DDECLMETHOD_DEFAULT || element.Offset % 4 != 0 ||
            element.UsageIndex != 0) {
            return nullptr;
        }
        Attribute attribute;
        if (element.Usage == D3DDECLUSAGE_POSITION) {
            attribute.location = 0;
        } else if (element.Usage == D3DDECLUSAGE_COLOR) {
            attribute.location = 1;
        } else {
            return nullptr;
        }
        UINT size;
        if (element.Type == D3DDECLTYPE_FLOAT4) {
            attribute.size = 4;
            attribute.type = GL_FLOAT;
            attribute.normalized = GL_FALSE;
            attribute.swapsColorBytes = false;
            size = 16;
        } else if (element.Type == D3DDECLTYPE_D3DCOLOR) {
            // A D3DCOLOR lies in memory as B, G, R, A; the shader takes (r, g, b, a).
            attribute.size = flavour::colorAttributeSize();
            attribute.swapsColorBytes = flavour::swapsColorBytesOnUpload();
            attribute.type = GL_UNSIGNED_BYTE;
            attribute.normalized = GL_TRUE;
            size = 4;
        } else {
            return nullptr;
        }
        // A second element with the same usage would feed the same location, so it is refused.
        if (usedLocations & (1u << attribute.location)) {
            return nullptr;
        }
        usedLocations |= 1u << attribute.location;
        attribute.offset = element.Offset;
        attributes.push_back(attribute);
        // The stride must reach past every element's end; for example, a FLOAT4 at 0 and a
        // D3DCOLOR at 16 give max(16, 20) = 20.
        minimumStride = std::max(minimumStride, static_cast<UINT>(element.Offset) + size);
    }
    if (attributes.empty()) {
        return nullptr;
    }
    // If allocation fails, this returns nullptr, the same result as a rejected declaration.
    GlVertexDeclaration* declaration = new (std::nothrow) GlVertexDeclaration();
    if (declaration != nullptr) {
        declaration->attributes_ = std::move(attributes);
        declaration->minimumStride_ = minimumStride;
        // The declaration as a whole swaps colour bytes when any of its attributes does.
        declaration->swapsColorBytes_ = std::any_of(declaration->attributes_.begin(), declaration->attributes_.end(),
                                                    [](const Attribute& a) { return a.swapsColorBytes; });
    }
    return declaration;
}

}  // namespace glplatform
