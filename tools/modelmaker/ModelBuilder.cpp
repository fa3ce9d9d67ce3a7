/*
 * Turns one model recipe into the bytes of its files, kept in memory as pairs of path and content.
 * build first makes one Surface per part through the shape builders, and those surfaces then feed
 * the mesh, the posed bounds of the animations and the skin list, so their order is the surface
 * numbering throughout. Binary files go through Bytes, which writes a zero where an offset belongs
 * and patches it once the target's position is known. For animations framePose gives bone poses
 * relative to the parent, and composePose chains them into world poses.
 */
#include "tools/modelmaker/ModelBuilder.h"

#include "core/Matrix3.h"
#include "core/Quaternion.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
constexpr float pi = std::numbers::pi_v<float>;

// Sines and cosines worked out in double precision and rounded to float: the result is the same
// whether the compiler folds a constant angle or the C library computes it at run time, so every
// build of the tool writes the same bytes.
float sine(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}
float cosine(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

// The position is not written beside the normal and the texture coordinates: build stores it in
// the mesh's weight list, relative to the bone, and uses it again to work out the bounds of each
// frame.
struct Vertex
{
    Vector3 position; // in the model at rest
    Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

// The geometry of one part. The indices count from this surface's own first vertex, so surfaces
// can be built and written one after another without renumbering.
struct Surface
{
    int32_t bone = 0;
    std::string shader;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // A triangle turned so that it faces along outward.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward)
    {
        // The cross product points to the side from which a, b, c run counterclockwise. If that is
        // against outward, swapping two corners reverses the winding. A triangle without area
        // gives a zero product and keeps the order it came in.
        const Vector3 face = (vertices[b].position - vertices[a].position).cross(vertices[c].position - vertices[a].position);
        if (face.dot(outward) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Appends without looking for an equal vertex, so corners that need different normals or
    // texture coordinates simply get their own copies. The returned index is what triangle
    // expects.
    uint32_t add(const Vector3& position, Vector3 normal, float u, float v)
    {
        normal.normalize();
        vertices.push_back({position, normal, u, v});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    // A flat four-cornered face, corners in order around it.
    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward)
    {
        // Three corners settle the normal, so the fourth must lie in their plane. The normal is
        // flipped to agree with outward, which leaves callers free to list the corners in either
        // direction.
        Vector3 normal = (b - a).cross(c - a);
        if (normal.dot(outward) < 0.0f)
            normal = normal * -1.0f;
        const uint32_t first = add(a, normal, 0.0f, 0.0f);
        add(b, normal, 1.0f, 0.0f);
        add(c, normal, 1.0f, 1.0f);
        add(d, normal, 0.0f, 1.0f);
        // The face is split along the diagonal from a to c. Passing the corrected normal as the
        // outward direction makes both halves face the same way.
        triangle(first, first + 1, first + 2, normal);
        triangle(first, first + 2, first + 3, normal);
    }
    void flatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward)
    {
        Vector3 normal = (b - a).cross(c - a);
        if (normal.dot(outward) < 0.0f)
            normal = normal * -1.0f;
        const uint32_t first = add(a, normal, 0.0f, 0.0f);
        add(b, normal, 1.0f, 0.0f);
        add(c, normal, 0.5f, 1.0f);
        triangle(first, first + 1, first + 2, normal);
    }
};

// The numbers a shape takes before the centre.
int shapeSizes(const std::string& shape)
{
    if (shape == "sphere")
        return 1;
    if (shape == "ring" || shape == "cylinder" || shape == "panel")
        return 2;
    return 3; // box, hull
}

void buildBox(Surface& s, const Vector3& c, float w, float d, float h)
{
    const Vector3 half{w / 2.0f, d / 2.0f, h / 2.0f};
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float halves[3] = {half.x, half.y, half.z};
    // One face per axis and side. The two other axes, found by counting on modulo 3, span the
    // face: for axis 2 (z) they are 0 (x) and 1 (y). The faces share no vertices, which keeps the
    // edges hard.
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f})
        {
            const Vector3 n = axes[axis] * side;
            const Vector3 u = axes[(axis + 1) % 3] * halves[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3] * halves[(axis + 2) % 3];
            const Vector3 centre = c + n * halves[axis];
            s.quad(centre - u - v, centre + u - v, centre + u + v, centre - u + v, n);
        }
}

void buildSphere(Surface& s, const Vector3& c, float r)
{
    constexpr int rings = 6;
    constexpr int sectors = 8;
    // The surface may already hold vertices, so the grid is addressed from its current end and not
    // from zero.
    const uint32_t first = static_cast<uint32_t>(s.vertices.size());
    // Both loops run to the end value inclusive, giving 7 rows of 9 vertices, 63 in all. The ninth
    // column lies where the first does but has u = 1 instead of 0, so the texture does not run
    // backwards across the last sector.
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= sectors; ++j)
        {
            const float theta = pi * static_cast<float>(i) / rings;
            const float phi = 2.0f * pi * static_cast<float>(j) / sectors;
            const Vector3 n{sine(theta) * cosine(phi), sine(theta) * sine(phi), cosine(theta)};
            s.add(c + n * r, n, static_cast<float>(j) / sectors, static_cast<float>(i) / rings);
        }
    const auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (sectors + 1) + j); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sectors; ++j)
        {
            // The normals of two opposite corners of the cell add up to a direction out of the
            // sphere, which is all that triangle needs to choose the winding.
            const Vector3 out = s.vertices[at(i, j)].normal + s.vertices[at(i + 1, j + 1)].normal;
            // The first and last rows are single points repeated. At i = 0 this triangle would
            // have two corners on the pole, and at i = 5 the other one would, so both are left
            // out; 80 triangles remain of 96.
            if (i > 0)
                s.triangle(at(i, j), at(i + 1, j), at(i, j + 1), out);
            if (i < rings - 1)
                s.triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), out);
        }
}

void buildRing(Surface& s, const Vector3& c, float radius, float thickness)
{
    // The tube has four sides and is bent round the z axis in ten steps. As in the sphere, one
    // more column and row than steps repeat the seam with texture coordinate 1, giving 11 x 5 = 55
    // vertices.
    constexpr int major = 10;
    constexpr int minor = 4;
    const uint32_t first = static_cast<uint32_t>(s.vertices.size());
    for (int j = 0; j <= major; ++j)
        for (int k = 0; k <= minor; ++k)
        {
            const float phi = 2.0f * pi * static_cast<float>(j) / major;
            const float psi = 2.0f * pi * static_cast<float>(k) / minor;
            const Vector3 n{cosine(psi) * cosine(phi), cosine(psi) * sine(phi), sine(psi)};
            // The thickness is measured from the middle of the tube to its corners, so it works as
            // a radius: radius 5 and thickness 1 reach from 4 to 6 away from the centre.
            const Vector3 p = c + Vector3{(radius + thickness * cosine(psi)) * cosine(phi),
                                          (radius + thickness * cosine(psi)) * sine(phi), thickness * sine(psi)};
            s.add(p, n, static_cast<float>(j) / major, static_cast<float>(k) / minor);
        }
    const auto at = [&](int j, int k) { return first + static_cast<uint32_t>(j * (minor + 1) + k); };
    for (int j = 0; j < major; ++j)
        for (int k = 0; k < minor; ++k)
        {
            const Vector3 out = s.vertices[at(j, k)].normal + s.vertices[at(j + 1, k + 1)].normal;
            s.triangle(at(j, k), at(j + 1, k), at(j + 1, k + 1), out);
            s.triangle(at(j, k), at(j + 1, k + 1), at(j, k + 1), out);
        }
}

void buildCylinder(Surface& s, const Vector3& c, float radius, float height)
{
    constexpr int sides = 8;
    const float bottom = c.z - height / 2.0f;
    const float top = c.z + height / 2.0f;
    const uint32_t first = static_cast<uint32_t>(s.vertices.size());
    // The wall's vertices come in pairs, bottom then top, so step j starts at index 2 * j. The
    // ninth pair closes the seam.
    for (int j = 0; j <= sides; ++j)
    {
        const float phi = 2.0f * pi * static_cast<float>(j) / sides;
        const Vector3 n{cosine(phi), sine(phi), 0.0f};
        s.add({c.x + n.x * radius, c.y + n.y * radius, bottom}, n, static_cast<float>(j) / sides, 0.0f);
        s.add({c.x + n.x * radius, c.y + n.y * radius, top}, n, static_cast<float>(j) / sides, 1.0f);
    }
    for (int j = 0; j < sides; ++j)
    {
        // For j = 0 the wall piece uses 0 and 1 (bottom and top) and 2 and 3 (the next pair),
        // relative to first. Writing the pairs in another order would break these fixed steps.
        const uint32_t b0 = first + static_cast<uint32_t>(2 * j);
        const Vector3 out = s.vertices[b0].normal + s.vertices[b0 + 2].normal;
        s.triangle(b0, b0 + 2, b0 + 3, out);
        s.triangle(b0, b0 + 3, b0 + 1, out);
    }
    // The caps get vertices of their own because their normals point along z while those of the
    // wall point sideways. Sharing them would round off the shading at the rim.
    for (const float z : {top, bottom})
    {
        const Vector3 n{0.0f, 0.0f, z == top ? 1.0f : -1.0f};
        const uint32_t centre = s.add({c.x, c.y, z}, n, 0.5f, 0.5f);
        for (int j = 0; j <= sides; ++j)
        {
            const float phi = 2.0f * pi * static_cast<float>(j) / sides;
            s.add({c.x + cosine(phi) * radius, c.y + sine(phi) * radius, z}, n, 0.5f + 0.5f * cosine(phi),
                  0.5f + 0.5f * sine(phi));
        }
        // The centre is followed directly by its nine rim vertices, so rim vertex j is centre + 1
        // + j and the fan closes on the repeated last one.
        for (int j = 0; j < sides; ++j)
            s.triangle(centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j), n);
    }
}

// A pointed hull along +x: the nose, a widest section just ahead of the middle and a narrower
// stern, flat faced.
void buildHull(Surface& s, const Vector3& c, float length, float width, float height)
{
    const Vector3 nose = c + Vector3{length / 2.0f, 0.0f, 0.0f};
    const float middleX = c.x + length * 0.1f;
    const float sternX = c.x - length / 2.0f;
    // The corners run top, +y, bottom, -y, and the stern uses the same order, so index i on both
    // sections belongs to the same edge of the hull.
    const Vector3 middle[4] = {{middleX, c.y, c.z + height / 2.0f},
                               {middleX, c.y + width / 2.0f, c.z},
                               {middleX, c.y, c.z - height / 2.0f},
                               {middleX, c.y - width / 2.0f, c.z}};
    // The factor 0.4 is of the whole height or width, against one half at the middle. With width
    // 10 the middle reaches 5 to each side and the stern 4. The common ratio keeps matching edges
    // parallel, so the side faces are flat as quad needs.
    const Vector3 stern[4] = {{sternX, c.y, c.z + height * 0.4f},
                              {sternX, c.y + width * 0.4f, c.z},
                              {sternX, c.y, c.z - height * 0.4f},
                              {sternX, c.y - width * 0.4f, c.z}};
    for (int i = 0; i < 4; ++i)
    {
        const int next = (i + 1) % 4;
        const Vector3 faceCentre = (nose + middle[i] + middle[next]) * (1.0f / 3.0f);
        // The direction from the hull's centre to the centre of the face serves as outward, since
        // the hull bulges around that centre. The sides below use the same measure.
        s.flatTriangle(nose, middle[i], middle[next], faceCentre - c);
        const Vector3 sideCentre = (middle[i] + middle[next] + stern[i] + stern[next]) * 0.25f;
        s.quad(middle[i], stern[i], stern[next], middle[next], sideCentre - c);
    }
    s.quad(stern[0], stern[1], stern[2], stern[3], {-1.0f, 0.0f, 0.0f});
}

void buildPanel(Surface& s, const Vector3& c, float width, float depth)
{
    const Vector3 u{width / 2.0f, 0.0f, 0.0f};
    const Vector3 v{0.0f, depth / 2.0f, 0.0f};
    // A single face towards +z, without a back: seen from below, its triangles are wound the other
    // way.
    s.quad(c - u - v, c + u - v, c + u + v, c - u + v, {0.0f, 0.0f, 1.0f});
}

// Each vertex after the first merges into the nearest earlier one.
std::vector<int32_t> collapseOrder(const Surface& s)
{
    // The first vertex has nothing before it and keeps the target 0, itself. The others get a
    // smaller index than their own, so following the targets leads to vertex 0, and any leading
    // run of vertices contains its own targets.
    std::vector<int32_t> order(s.vertices.size(), 0);
    for (size_t i = 1; i < s.vertices.size(); ++i)
    {
        float best = std::numeric_limits<float>::max();
        for (size_t j = 0; j < i; ++j)
        {
            const float distance = (s.vertices[i].position - s.vertices[j].position).length();
            // The strict comparison keeps the earliest of equally near vertices. In a sphere the
            // first nine vertices share the pole, so vertices 1 to 8 all merge into vertex 0 at
            // distance 0. The search compares every pair, so its time grows with the square of the
            // vertex count.
            if (distance < best)
            {
                best = distance;
                order[i] = static_cast<int32_t>(j);
            }
        }
    }
    return order;
}

// Little-endian fields into a byte string.
class Bytes
{
public:
    // Returns where the field starts, for a later patch. Shifting the unsigned value makes the
    // byte order independent of the machine: 3 becomes 03 00 00 00, and -1 becomes FF FF FF FF.
    size_t int32(int32_t value)
    {
        const size_t at = text.size();
        for (int shift = 0; shift < 32; shift += 8)
            text.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFFu));
        return at;
    }
    void number(float value)
    {
        uint32_t word;
        // Copies the bits unchanged instead of converting the value, so 1.0 goes out as 00 00 80
        // 3F. Copying through memcpy avoids reading a float through a pointer of another type.
        std::memcpy(&word, &value, sizeof word);
        int32(static_cast<int32_t>(word));
    }
    void vector(const Vector3& v)
    {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    // Overwrites the four bytes of a field already written, so at must be a result of int32. The
    // length of text stays the same, and offsets taken before remain right.
    void patch(size_t at, size_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            text[at + static_cast<size_t>(shift / 8)] = static_cast<char>((value >> shift) & 0xFFu);
    }
    std::string text;
};

Quaternion turn(const Vector3& axis, float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees give pi / 4. The axis
    // must have length 1, or the result is no unit quaternion.
    const float half = degrees * pi / 360.0f;
    return {axis.x * sine(half), axis.y * sine(half), axis.z * sine(half), cosine(half)};
}

// One bone relative to its parent. Bones that a motion leaves alone keep the rotation they were
// constructed with.
struct LocalPose
{
    Quaternion rotation;
    Vector3 position;
};

// The local pose of every bone in frame f of an animation, and the root's forward motion.
std::vector<LocalPose> framePose(const ModelKind& kind, float size, const RecipeAnimation& animation, int32_t f,
                                 float& motion)
{
    const int32_t bones = static_cast<int32_t>(kind.bones.size());
    std::vector<LocalPose> pose(static_cast<size_t>(bones));
    for (int32_t b = 0; b < bones; ++b)
    {
        const RecipeBone& bone = kind.bones[static_cast<size_t>(b)];
        // Rest positions in the recipe are given in model space, so the parent's is subtracted to
        // get a local offset. A root bone is measured from the origin.
        const Vector3 parentRest = bone.parent >= 0 ? kind.bones[static_cast<size_t>(bone.parent)].rest : Vector3{};
        pose[static_cast<size_t>(b)].position = (bone.rest - parentRest) * size;
    }
    const int32_t n = animation.frames;
    // t runs from 0 to 1 inclusive, for motions that must arrive, while phase stops one step short
    // of 1, for motions that loop. With 5 frames t is 0, 0.25, 0.5, 0.75, 1 and phase is 0, 0.2,
    // 0.4, 0.6, 0.8. A lone frame gets t = 1, the end pose.
    const float t = n > 1 ? static_cast<float>(f) / static_cast<float>(n - 1) : 1.0f;
    const float phase = static_cast<float>(f) / static_cast<float>(n);
    const float a = animation.numbers.empty() ? 0.0f : animation.numbers[0];
    // Needs at least one bone, which the recipe reader ensures. The body is the second bone and
    // last is the final one listed, so the order in the recipe decides what moves. With two bones
    // body and last are the same, and with one all three are the root.
    LocalPose& root = pose[0];
    LocalPose& body = pose[static_cast<size_t>(std::min(1, bones - 1))];
    LocalPose& last = pose.back();
    const std::string& m = animation.motion;
    motion = 0.0f;
    if (m == "bob")
        body.position.z += a * size * sine(2.0f * pi * phase);
    else if (m == "walk")
    {
        // The distance is handed back per frame and the root stays in place. With a = 2, size 3
        // and 12 frames each frame gets 0.5, which adds up to 6 over the animation.
        motion = a * size / static_cast<float>(n);
        body.rotation = turn({1, 0, 0}, 4.0f * sine(2.0f * pi * phase));
    }
    else if (m == "swing")
        last.rotation = turn({0, 1, 0}, a * sine(pi * t));
    else if (m == "spin")
        root.rotation = turn({0, 0, 1}, 360.0f * a * phase);
    else if (m == "fall" || m == "flat")
    {
        // The flat motion holds in every frame the pose that a fall reaches at t = 1, so one can
        // follow the other without a jump.
        const float amount = m == "flat" ? 1.0f : t;
        body.rotation = turn({0, 1, 0}, 85.0f * amount);
        root.position.z -= 0.2f * size * amount;
    }
    else if (m == "open")
        last.rotation = turn({0, 1, 0}, a * t);
    else if (m == "opened")
        last.rotation = turn({0, 1, 0}, a);
    else if (m == "close")
        last.rotation = turn({0, 1, 0}, a * (1.0f - t));
    else if (m == "jump")
        root.position.z += a * size * sine(pi * t);
    else if (m == "shake")
        body.rotation = turn({1, 0, 0}, a * sine(4.0f * pi * phase));
    // A motion with no branch above, such as still, leaves the bones at rest.
    return pose;
}

// World poses of a frame, parents before children.
void composePose(const ModelKind& kind, const std::vector<LocalPose>& local, std::vector<Vector3>& positions,
                 std::vector<Matrix3>& matrices)
{
    const size_t bones = kind.bones.size();
    std::vector<Quaternion> rotations(bones);
    positions.assign(bones, {});
    matrices.assign(bones, {});
    // One pass is enough because the recipe reader accepts as parent only a bone listed earlier.
    // The parent's position, rotation and matrix are therefore complete when a child reads them.
    for (size_t b = 0; b < bones; ++b)
    {
        const int32_t parent = kind.bones[b].parent;
        rotations[b] = local[b].rotation;
        positions[b] = local[b].position;
        if (parent >= 0)
        {
            const size_t p = static_cast<size_t>(parent);
            positions[b] = positions[p] + Matrix3::transformTransposed(local[b].position, matrices[p]);
            Quaternion::multiply(rotations[b], rotations[p], local[b].rotation); // its own turn, then the parent's
        }
        Quaternion::toMatrix(rotations[b], matrices[b]);
    }
}

// Four decimals without trailing zeros: 1.5 gives 1.5 and 2 gives 2. The trimming stops at the
// point, so 100 keeps its zeros. A tiny negative value such as -0.00001 would print as -0 and
// becomes 0.
std::string number(float value)
{
    std::string text = formatString("%.4f", static_cast<double>(value));
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// The first bone of that name wins. An unknown name gives bone 0, but the recipe reader has
// already refused parts on bones their kind lacks.
int32_t boneIndex(const ModelKind& kind, const std::string& name)
{
    for (size_t i = 0; i < kind.bones.size(); ++i)
        if (kind.bones[i].name == name)
            return static_cast<int32_t>(i);
    return 0;
}
}

// Appends to files and leaves what is there. Both failures are found before the first file is
// added, so after false the list is unchanged.
bool ModelBuilder::build(const ModelRecipe& model, std::vector<ModelFile>& files, std::string& error) const
{
    const ModelKind* kindPointer = book.findKind(model.kind);
    if (!kindPointer)
    {
        error = model.path + ": no kind " + model.kind;
        return false;
    }
    const ModelKind& kind = *kindPointer;
    const float size = model.size;
    const std::string dir = model.path + "/";

    // The mesh: one surface per part, on its bone.
    std::vector<Surface> surfaces;
    for (const RecipePart& part : model.parts)
    {
        const size_t sizes = static_cast<size_t>(shapeSizes(part.shape));
        // The count must match exactly: a sphere takes 1 + 3 = 4 numbers, a ring 5, a box 6. The
        // builders below index the list without a check of their own.
        if (part.numbers.size() != sizes + 3)
        {
            error = model.path + ": the " + part.shape + " takes " + std::to_string(sizes) + " sizes and a centre";
            return false;
        }
        Surface& surface = surfaces.emplace_back();
        surface.bone = boneIndex(kind, part.bone);
        surface.shader = part.shader;
        const std::vector<float>& n = part.numbers;
        // The sizes come first, so the centre starts at index sizes. A box of 1 2 3 0 0 4 at size
        // 2 measures 2 x 4 x 6 around (0, 0, 8).
        const Vector3 centre = Vector3{n[sizes], n[sizes + 1], n[sizes + 2]} * size;
        if (part.shape == "box")
            buildBox(surface, centre, n[0] * size, n[1] * size, n[2] * size);
        else if (part.shape == "sphere")
            buildSphere(surface, centre, n[0] * size);
        else if (part.shape == "ring")
            buildRing(surface, centre, n[0] * size, n[1] * size);
        else if (part.shape == "cylinder")
            buildCylinder(surface, centre, n[0] * size, n[1] * size);
        else if (part.shape == "hull")
            buildHull(surface, centre, n[0] * size, n[1] * size, n[2] * size);
        else
            buildPanel(surface, centre, n[0] * size, n[1] * size);
    }

    // Skeleton.
    Bytes skeleton;
    skeleton.int32(0);
    skeleton.int32(1);
    skeleton.int32(static_cast<int32_t>(kind.bones.size()));
    std::vector<size_t> nameFields;
    for (const RecipeBone& bone : kind.bones)
    {
        skeleton.int32(bone.parent);
        // The names follow the table, so their offsets are unknown here. With two bones the table
        // ends at 12 + 2 * 8 = 28; if the first is called root, the names start at 28 and 33,
        // counting the closing zero byte.
        nameFields.push_back(skeleton.int32(0));
    }
    for (size_t i = 0; i < kind.bones.size(); ++i)
    {
        skeleton.patch(nameFields[i], skeleton.text.size());
        skeleton.text += kind.bones[i].name;
        skeleton.text.push_back('\0');
    }
    files.push_back({dir + "skeleton.mds", skeleton.text});

    // Mesh, version 3: header, surface table, triangles, vertices, weights, collapse order.
    Bytes mesh;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    for (const Surface& surface : surfaces)
    {
        triangleCount += static_cast<int32_t>(surface.indices.size() / 3);
        vertexCount += static_cast<int32_t>(surface.vertices.size());
    }
    for (int32_t field : {0, 3, static_cast<int32_t>(surfaces.size()), triangleCount, vertexCount})
        mesh.int32(field);
    // These five offsets count from the start of the file and must keep this order. With the five
    // fields before them they take 40 bytes, so the surface table starts at 40.
    const size_t tableField = mesh.int32(0);
    const size_t trianglesField = mesh.int32(0);
    const size_t verticesField = mesh.int32(0);
    const size_t weightsField = mesh.int32(0);
    const size_t collapseField = mesh.int32(0);
    mesh.patch(tableField, mesh.text.size());
    // Holds the places of the offset fields in a surface's table entry, not the offsets
    // themselves, which are patched in as each block is reached.
    struct Entry
    {
        size_t vertices, triangles, collapse;
    };
    std::vector<Entry> entries;
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        mesh.int32(static_cast<int32_t>(s));
        mesh.int32(static_cast<int32_t>(surfaces[s].vertices.size()));
        mesh.int32(static_cast<int32_t>(surfaces[s].indices.size() / 3));
        const size_t vertices = mesh.int32(0);
        const size_t triangles = mesh.int32(0);
        entries.push_back({vertices, triangles, mesh.int32(0)});
    }
    mesh.patch(trianglesField, mesh.text.size());
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        mesh.patch(entries[s].triangles, mesh.text.size());
        for (const uint32_t index : surfaces[s].indices)
            mesh.int32(static_cast<int32_t>(index));
    }
    mesh.patch(verticesField, mesh.text.size());
    // Runs on across surfaces because the weights form one list for the whole mesh. Each vertex
    // has one weight, so the loop that writes the weights must visit surfaces and vertices in the
    // same order as this one.
    int32_t firstWeight = 0;
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        mesh.patch(entries[s].vertices, mesh.text.size());
        for (const Vertex& vertex : surfaces[s].vertices)
        {
            mesh.number(vertex.u);
            mesh.number(vertex.v);
            mesh.vector(vertex.normal);
            mesh.int32(1);
            mesh.int32(firstWeight++);
        }
    }
    mesh.patch(weightsField, mesh.text.size());
    for (const Surface& surface : surfaces)
    {
        // The vertex is stored as an offset from its bone at rest. A posed point is then the
        // bone's position plus the turned offset, as in the bounds below. The full weight of 1
        // ties it to that single bone.
        const Vector3 rest = kind.bones[static_cast<size_t>(surface.bone)].rest * size;
        for (const Vertex& vertex : surface.vertices)
        {
            mesh.int32(surface.bone);
            mesh.vector(vertex.position - rest);
            mesh.number(1.0f);
        }
    }
    mesh.patch(collapseField, mesh.text.size());
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        mesh.patch(entries[s].collapse, mesh.text.size());
        for (const int32_t target : collapseOrder(surfaces[s]))
            mesh.int32(target);
    }
    files.push_back({dir + "mesh.mdm", mesh.text});

    // One animation file per animation that is no alias, version 2 with the posed bounds.
    for (const RecipeAnimation& animation : kind.animations)
    {
        // An alias carries the file name of the animation it was copied from, so it writes nothing
        // here and appears only in the model file.
        if (animation.file != animation.name)
            continue;
        const int32_t bones = static_cast<int32_t>(kind.bones.size());
        Bytes file;
        for (int32_t field : {0, 2, animation.frames, bones})
            file.int32(field);
        const size_t posesField = file.int32(0);
        const size_t motionField = file.int32(0);
        const size_t boundsField = file.int32(0);
        std::vector<float> motions;
        std::vector<std::pair<Vector3, Vector3>> bounds;
        // The poses are gathered apart while the same loop collects motions and bounds. The three
        // blocks can then be written one after another: for 10 frames and 5 bones they start at
        // 28, 1428 and 1548.
        Bytes poseBytes;
        for (int32_t f = 0; f < animation.frames; ++f)
        {
            float motion = 0.0f;
            const std::vector<LocalPose> local = framePose(kind, size, animation, f, motion);
            motions.push_back(motion);
            for (const LocalPose& pose : local)
            {
                poseBytes.number(pose.rotation.x);
                poseBytes.number(pose.rotation.y);
                poseBytes.number(pose.rotation.z);
                poseBytes.number(pose.rotation.w);
                poseBytes.vector(pose.position);
            }
            std::vector<Vector3> positions;
            std::vector<Matrix3> matrices;
            composePose(kind, local, positions, matrices);
            // Starting from the reversed extremes lets the first vertex set both corners. A recipe
            // model has at least one part, so some vertex does.
            Vector3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max()};
            Vector3 high = low * -1.0f;
            for (const Surface& surface : surfaces)
            {
                const size_t b = static_cast<size_t>(surface.bone);
                const Vector3 rest = kind.bones[b].rest * size;
                for (const Vertex& vertex : surface.vertices)
                {
                    const Vector3 p = positions[b] + Matrix3::transformTransposed(vertex.position - rest, matrices[b]);
                    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                }
            }
            bounds.push_back({low, high});
        }
        file.patch(posesField, file.text.size());
        file.text += poseBytes.text;
        file.patch(motionField, file.text.size());
        for (const float motion : motions)
            file.vector({motion, 0.0f, 0.0f});
        file.patch(boundsField, file.text.size());
        for (const auto& [low, high] : bounds)
        {
            file.vector(low);
            file.vector(high);
            // Half the diagonal of the box, the radius of a sphere around its middle: a box of 2 x
            // 4 x 4 has a diagonal of 6 and gives 3.
            file.number((high - low).length() / 2.0f);
        }
        files.push_back({dir + animation.name + ".mda", file.text});
    }

    // Tags and skin.
    std::string tags;
    std::vector<RecipeTag> allTags = kind.tags;
    allTags.insert(allTags.end(), model.tags.begin(), model.tags.end());
    for (const RecipeTag& tag : allTags)
    {
        const Vector3 offset = tag.offset * size;
        tags += tag.name + " " + tag.bone + " " + number(offset.x) + " " + number(offset.y) + " " + number(offset.z) +
                " 1 0 0 0\n";
    }
    files.push_back({dir + "tags.tag", tags});
    std::string skin;
    // The number must be the one written in the mesh's surface table, so both loops count the same
    // list.
    for (size_t s = 0; s < surfaces.size(); ++s)
        skin += "surface " + std::to_string(s) + " " + surfaces[s].shader + "\n";
    files.push_back({dir + "skin.skn", skin});

    // The model file.
    std::string text = "// " + model.path + ": made by tools/modelmaker from models.recipe\n"
                       "type 3d\ndir " + model.path + "\nskeleton skeleton.mds\nmesh mesh.mdm\ntags tags.tag\n"
                       "skin skin.skn\nanimations\n{\n";
    for (const RecipeAnimation& animation : kind.animations)
    {
        text += "\t" + animation.name + " " + animation.file + " fps " + number(animation.fps);
        for (const std::string& flag : animation.flags)
            text += " " + flag;
        text += "\n\t{\n";
        // Client events come before server events, each side in recipe order, and a side without
        // events gets no block. Events match by the animation's own name, so an alias does not
        // take over those of its source.
        for (const bool server : {false, true})
        {
            std::string events;
            for (const RecipeEvent& event : kind.events)
                if (event.animation == animation.name && event.server == server)
                    events += "\t\t\t" + event.line + "\n";
            if (!events.empty())
                text += std::string("\t\t") + (server ? "server" : "client") + "\n\t\t{\n" + events + "\t\t}\n";
        }
        text += "\t}\n";
    }
    text += "}\n";
    if (model.collisionWidth > 0)
    {
        text += "collision\n{\n";
        for (int32_t row = 0; row < model.collisionHeight; ++row)
        {
            text += "\t";
            for (int32_t column = 0; column < model.collisionWidth; ++column)
                text += (column > 0 ? " " : "") +
                        std::to_string(model.collision[static_cast<size_t>(row * model.collisionWidth + column)]);
            text += "\n";
        }
        text += "}\n";
    }
    for (const std::string& key : kind.keys)
        text += key + "\n";
    for (const std::string& key : model.keys)
        text += key + "\n";
    files.push_back({model.path + ".mdl", text});
    return true;
}
