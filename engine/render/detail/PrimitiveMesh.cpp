/*
 * Generates the unit meshes on first use and does the 2D outline work of hulls and growing. Each
 * generator appends vertices through Add and triangles through Quad or directly, without minding
 * the winding; Fixed then corrects it once and keeps the mesh in static storage for later calls.
 * ConvexHull and GrowConvex fit together: the hull comes out as an ordered convex loop, which is
 * what growing needs.
 */
#include "engine/render/detail/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

constexpr int kSegments = 16;  // around
constexpr int kRings = 10;     // pole to pole (sphere)
constexpr int kCapRings = 4;   // pole to equator (capsule caps)

// Makes every triangle wind outwards, judged by its vertex normals, so the
// generators need not get each winding right by hand.
void FixWinding(PrimitiveMesh& m) {
  // The cross product is the face normal of the present order. If it points against the summed
  // vertex normals, swapping two corners turns it round; triangles without area give zero and stay
  // as they are.
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    int a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vec3 n = Vec3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    Vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
    if (Vec3::Dot(n, avg) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

// The corners must follow each other around the edge, since the two triangles share the diagonal
// a-c.
void Quad(PrimitiveMesh& m, int a, int b, int c, int d) {
  int q[6] = {a, b, c, a, c, d};
  m.indices.insert(m.indices.end(), q, q + 6);
}

// The three arrays grow together, so the returned index is valid in each of them.
int Add(PrimitiveMesh& m, Vec3 p, Vec3 n, float half = 0) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.half.push_back(half);
  return int(m.positions.size()) - 1;
}

// Rows of a latitude-longitude grid from polar angle theta0 to theta1.
void LatLong(PrimitiveMesh& m, float theta0, float theta1, int rows, float half) {
  int first = int(m.positions.size());
  for (int r = 0; r <= rows; ++r) {
    float th = theta0 + (theta1 - theta0) * float(r) / float(rows);
    // One column more than there are segments: the last repeats the first position, so the quads
    // close the circle without wrapping an index.
    for (int s = 0; s <= kSegments; ++s) {
      float ph = 2 * kPi * float(s) / float(kSegments);
      Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      Add(m, n * 0.5f, n, half);
    }
  }
  int stride = kSegments + 1;
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < kSegments; ++s) {
      int a = first + r * stride + s;
      Quad(m, a, a + 1, a + stride + 1, a + stride);
    }
}

PrimitiveMesh MakeBox() {
  PrimitiveMesh m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each face has its own four vertices, because a shared corner could not hold three different
  // normals.
  for (Vec3 n : normals) {
    // Two axes across the face.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Vec3::Cross(n, u);
    Vec3 c = n * 0.5f;
    int a = Add(m, c - u * 0.5f - v * 0.5f, n);
    int b = Add(m, c + u * 0.5f - v * 0.5f, n);
    int d = Add(m, c + u * 0.5f + v * 0.5f, n);
    int e = Add(m, c - u * 0.5f + v * 0.5f, n);
    Quad(m, a, b, d, e);
  }
  return m;
}

PrimitiveMesh MakeSphere() {
  PrimitiveMesh m;
  LatLong(m, 0, kPi, kRings, 0);
  return m;
}

PrimitiveMesh MakeCapsule() {
  PrimitiveMesh m;
  LatLong(m, 0, kPi * 0.5f, kCapRings, 1);
  // The upper cap ends with its equator row and the lower one begins with it. With 5 rows of 17
  // vertices each, `top` is 68 and `bottom` is 85.
  int top = int(m.positions.size()) - (kSegments + 1);  // the upper cap's equator row
  LatLong(m, kPi * 0.5f, kPi, kCapRings, -1);
  int bottom = top + (kSegments + 1);  // the lower cap's equator row
  // The two rows coincide in the unit mesh, so this band has no height until the halves move
  // apart.
  for (int s = 0; s < kSegments; ++s) Quad(m, top + s, top + s + 1, bottom + s + 1, bottom + s);
  return m;
}

PrimitiveMesh MakeCylinder() {
  PrimitiveMesh m;
  int first = 0;
  for (int s = 0; s <= kSegments; ++s) {
    float ph = 2 * kPi * float(s) / float(kSegments);
    Vec3 n{std::cos(ph), 0, std::sin(ph)};
    // Upper and lower vertices alternate, so segment s starts at index 2 * s.
    Add(m, Vec3{n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
    Add(m, Vec3{n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
  }
  for (int s = 0; s < kSegments; ++s) {
    int a = first + 2 * s;
    Quad(m, a, a + 2, a + 3, a + 1);
  }
  // The end discs repeat the rim with vertical normals, as the side's vertices point outwards.
  for (float y : {0.5f, -0.5f}) {
    Vec3 n{0, y * 2, 0};
    int c = Add(m, {0, y, 0}, n);
    for (int s = 0; s <= kSegments; ++s) {
      float ph = 2 * kPi * float(s) / float(kSegments);
      Add(m, {std::cos(ph) * 0.5f, y, std::sin(ph) * 0.5f}, n);
    }
    for (int s = 0; s < kSegments; ++s) {
      int q[3] = {c, c + 1 + s, c + 2 + s};
      m.indices.insert(m.indices.end(), q, q + 3);
    }
  }
  return m;
}

PrimitiveMesh MakeQuad() {
  PrimitiveMesh m;
  Vec3 n{0, 0, -1};  // faces a camera looking along +z
  int a = Add(m, {-0.5f, -0.5f, 0}, n), b = Add(m, {0.5f, -0.5f, 0}, n);
  int c = Add(m, {0.5f, 0.5f, 0}, n), d = Add(m, {-0.5f, 0.5f, 0}, n);
  Quad(m, a, b, c, d);
  m.doubleSided = true;
  return m;
}

const PrimitiveMesh& Fixed(PrimitiveMesh (*make)(), PrimitiveMesh& slot, bool& made) {
  if (!made) {
    slot = make();
    FixWinding(slot);
    // Set after the winding is fixed, so later calls return the finished mesh.
    made = true;
  }
  return slot;
}

// Twice the signed area of o, a, b: positive for a counter-clockwise turn with y up, zero when
// they are in line.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

#define BX_MESH(Name, Make)       \
  const PrimitiveMesh& Name() {   \
    static PrimitiveMesh m;       \
    static bool made = false;     \
    return Fixed(&Make, m, made); \
  }
BX_MESH(BoxMesh, MakeBox)
BX_MESH(SphereMesh, MakeSphere)
BX_MESH(CapsuleMesh, MakeCapsule)
BX_MESH(CylinderMesh, MakeCylinder)
BX_MESH(QuadMesh, MakeQuad)
#undef BX_MESH

void ConvexHull(std::vector<Vec2>& pts, std::vector<Vec2>& hull) {
  // The hull is cleared before the points are read, so the two must be different vectors.
  hull.clear();
  std::size_t n = pts.size();
  if (n < 3) {
    hull.assign(pts.begin(), pts.end());
    return;
  }
  std::sort(pts.begin(), pts.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Room for both chains: the first writes at most n points and the second n - 1 more.
  hull.resize(2 * n);
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The way back from the last point. `t` keeps it from popping points of the finished first
  // chain; in both chains, points in line and duplicates are dropped.
  for (std::size_t i = n - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The second chain ends on the starting point, which is already in the hull.
  hull.resize(k > 1 ? k - 1 : k);
}

// `out` is written while `poly` is still being read, so they must not be the same vector.
void GrowConvex(const std::vector<Vec2>& poly, float width, std::vector<Vec2>& out) {
  std::size_t n = poly.size();
  out.resize(n);
  if (n < 3) {
    out.assign(poly.begin(), poly.end());
    return;
  }
  // Winding decides which side of each edge is outside.
  float area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  float side = area > 0 ? 1.0f : -1.0f;
  auto edgeNormal = [&](std::size_t i) {
    Vec2 d = poly[(i + 1) % n] - poly[i];
    float l = d.Length();
    // An edge of no length gives a zero normal, leaving the direction to its neighbour.
    return l > 1e-6f ? Vec2(d.y, -d.x) * (side / l) : Vec2{};
  };
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 n0 = edgeNormal((i + n - 1) % n), n1 = edgeNormal(i);
    Vec2 b = n0 + n1;
    float bl = b.Length();
    // The normals cancel or are both zero, so there is no bisector to follow.
    if (bl < 1e-6f) {
      out[i] = poly[i] + n1 * width;
      continue;
    }
    b = b / bl;
    float c = b.x * n1.x + b.y * n1.y;  // cos of half the turn
    // Dividing by the cosine moves both edges out by the full width: a right angle has c = 0.707
    // and shifts by 1.41 widths. The floor of 0.5 limits sharp corners to two widths.
    out[i] = poly[i] + b * (width / std::max(c, 0.5f));
  }
}

}  // namespace engine::detail
