#include <d3dx9math.h>

#include <cmath>

namespace {

D3DXVECTOR3 Row3(const D3DXMATRIX &m, int row) { return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]); }

// The 3 x 3 minor of m without `row` and `column`.
float Minor(const D3DXMATRIX &m, int row, int column) {
  float r[3][3];
  for (int i = 0, ri = 0; i < 4; ++i) {
    if (i == row) continue;
    for (int j = 0, rj = 0; j < 4; ++j) {
      if (j == column) continue;
      r[ri][rj++] = m.m[i][j];
    }
    ++ri;
  }
  return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
         r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

}  // namespace

// ---- vectors ----

float D3DXVec3Length(const D3DXVECTOR3 *v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

float D3DXVec3Dot(const D3DXVECTOR3 *a, const D3DXVECTOR3 *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

D3DXVECTOR3 *D3DXVec3Cross(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b) {
  if (out == nullptr) return nullptr;
  const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  *out = r;
  return out;
}

D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v) {
  if (out == nullptr) return nullptr;
  const float length = D3DXVec3Length(v);
  if (length == 0.0f) {
    *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  } else {
    *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
  }
  return out;
}

D3DXVECTOR3 *D3DXVec3TransformCoord(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m) {
  if (out == nullptr) return nullptr;
  const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
  const D3DXVECTOR3 r((v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41) / w,
                      (v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42) / w,
                      (v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43) / w);
  *out = r;
  return out;
}

D3DXVECTOR3 *D3DXVec3TransformNormal(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m) {
  if (out == nullptr) return nullptr;
  const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                      v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
  *out = r;
  return out;
}

D3DXVECTOR3 *D3DXVec3Project(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DVIEWPORT9 *viewport,
                             const D3DXMATRIX *projection, const D3DXMATRIX *view, const D3DXMATRIX *world) {
  if (out == nullptr) return nullptr;
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (world != nullptr) D3DXMatrixMultiply(&m, &m, world);
  if (view != nullptr) D3DXMatrixMultiply(&m, &m, view);
  if (projection != nullptr) D3DXMatrixMultiply(&m, &m, projection);
  D3DXVECTOR3 clip;
  D3DXVec3TransformCoord(&clip, v, &m);
  if (viewport != nullptr) {
    clip.x = static_cast<float>(viewport->X) + (1.0f + clip.x) * static_cast<float>(viewport->Width) / 2.0f;
    clip.y = static_cast<float>(viewport->Y) + (1.0f - clip.y) * static_cast<float>(viewport->Height) / 2.0f;
    clip.z = viewport->MinZ + clip.z * (viewport->MaxZ - viewport->MinZ);
  }
  *out = clip;
  return out;
}

// ---- quaternions ----

D3DXQUATERNION *D3DXQuaternionNormalize(D3DXQUATERNION *out, const D3DXQUATERNION *q) {
  if (out == nullptr) return nullptr;
  const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  if (length == 0.0f) {
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
  } else {
    *out = D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length);
  }
  return out;
}

D3DXQUATERNION *D3DXQuaternionRotationMatrix(D3DXQUATERNION *out, const D3DXMATRIX *m) {
  if (out == nullptr) return nullptr;
  const float trace = m->_11 + m->_22 + m->_33;
  D3DXQUATERNION q;
  // Divide by the largest of the four candidates, so that nothing small is
  // divided by.
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);  // 4w
    q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, s / 4.0f);
  } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
    const float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);  // 4x
    q = D3DXQUATERNION(s / 4.0f, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
  } else if (m->_22 >= m->_33) {
    const float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);  // 4y
    q = D3DXQUATERNION((m->_12 + m->_21) / s, s / 4.0f, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);  // 4z
    q = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, s / 4.0f, (m->_12 - m->_21) / s);
  }
  *out = q;
  return out;
}

D3DXQUATERNION *D3DXQuaternionSlerp(D3DXQUATERNION *out, const D3DXQUATERNION *a, const D3DXQUATERNION *b, float t) {
  if (out == nullptr) return nullptr;
  float cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  float sign = 1.0f;
  if (cosine < 0.0f) {  // q and -q are the same rotation: take the nearer one
    cosine = -cosine;
    sign = -1.0f;
  }
  float from = 1.0f - t;
  float to = t;
  // Nearly equal rotations: the sine below would vanish, and a straight line is
  // as good.
  if (cosine < 0.9999f) {
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    from = std::sin((1.0f - t) * angle) / sine;
    to = std::sin(t * angle) / sine;
  }
  to *= sign;
  *out = D3DXQUATERNION(from * a->x + to * b->x, from * a->y + to * b->y, from * a->z + to * b->z,
                        from * a->w + to * b->w);
  return out;
}

// ---- planes ----

D3DXPLANE *D3DXPlaneFromPointNormal(D3DXPLANE *out, const D3DXVECTOR3 *point, const D3DXVECTOR3 *normal) {
  if (out == nullptr) return nullptr;
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

D3DXPLANE *D3DXPlaneNormalize(D3DXPLANE *out, const D3DXPLANE *plane) {
  if (out == nullptr) return nullptr;
  const float length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
  if (length == 0.0f) {
    *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
  } else {
    *out = D3DXPLANE(plane->a / length, plane->b / length, plane->c / length, plane->d / length);
  }
  return out;
}

// ---- matrices ----

D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out) {
  if (out == nullptr) return nullptr;
  *out = D3DXMATRIX{};
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  return out;
}

D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b) {
  if (out == nullptr) return nullptr;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

D3DXMATRIX *D3DXMatrixInverse(D3DXMATRIX *out, float *determinant, const D3DXMATRIX *m) {
  if (out == nullptr) return nullptr;
  // The adjugate over the determinant, by cofactors.
  float cofactors[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) cofactors[i][j] = ((i + j) % 2 == 0 ? 1.0f : -1.0f) * Minor(*m, i, j);
  const float det = m->m[0][0] * cofactors[0][0] + m->m[0][1] * cofactors[0][1] + m->m[0][2] * cofactors[0][2] +
                    m->m[0][3] * cofactors[0][3];
  if (determinant != nullptr) *determinant = det;
  if (det == 0.0f) return nullptr;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = cofactors[j][i] / det;
  *out = r;
  return out;
}

D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m) {
  if (out == nullptr) return nullptr;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

D3DXMATRIX *D3DXMatrixRotationAxis(D3DXMATRIX *out, const D3DXVECTOR3 *axis, float angle) {
  if (out == nullptr) return nullptr;
  D3DXVECTOR3 v;
  D3DXVec3Normalize(&v, axis);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float k = 1.0f - c;
  D3DXMatrixIdentity(out);
  out->_11 = k * v.x * v.x + c;
  out->_12 = k * v.x * v.y + s * v.z;
  out->_13 = k * v.x * v.z - s * v.y;
  out->_21 = k * v.y * v.x - s * v.z;
  out->_22 = k * v.y * v.y + c;
  out->_23 = k * v.y * v.z + s * v.x;
  out->_31 = k * v.z * v.x + s * v.y;
  out->_32 = k * v.z * v.y - s * v.x;
  out->_33 = k * v.z * v.z + c;
  return out;
}

D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q) {
  if (out == nullptr) return nullptr;
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  D3DXMatrixIdentity(out);
  out->_11 = 1.0f - 2.0f * (y * y + z * z);
  out->_12 = 2.0f * (x * y + z * w);
  out->_13 = 2.0f * (x * z - y * w);
  out->_21 = 2.0f * (x * y - z * w);
  out->_22 = 1.0f - 2.0f * (x * x + z * z);
  out->_23 = 2.0f * (y * z + x * w);
  out->_31 = 2.0f * (x * z + y * w);
  out->_32 = 2.0f * (y * z - x * w);
  out->_33 = 1.0f - 2.0f * (x * x + y * y);
  return out;
}

HRESULT D3DXMatrixDecompose(D3DXVECTOR3 *scale, D3DXQUATERNION *rotation, D3DXVECTOR3 *translation,
                            const D3DXMATRIX *m) {
  if (scale == nullptr || rotation == nullptr || translation == nullptr || m == nullptr) return D3DERR_INVALIDCALL;
  D3DXVECTOR3 rows[3] = {Row3(*m, 0), Row3(*m, 1), Row3(*m, 2)};
  const D3DXVECTOR3 s(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
  *scale = s;
  *translation = Row3(*m, 3);
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return D3DERR_INVALIDCALL;
  D3DXMATRIX pure;
  D3DXMatrixIdentity(&pure);
  const float lengths[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) pure.m[i][j] = m->m[i][j] / lengths[i];
  D3DXQuaternionRotationMatrix(rotation, &pure);
  return D3D_OK;
}

D3DXMATRIX *D3DXMatrixPerspectiveFovLH(D3DXMATRIX *out, float fov_y, float aspect, float near_plane, float far_plane) {
  if (out == nullptr) return nullptr;
  const float y_scale = 1.0f / std::tan(fov_y / 2.0f);
  const float depth = far_plane / (far_plane - near_plane);
  *out = D3DXMATRIX{};
  out->_11 = y_scale / aspect;
  out->_22 = y_scale;
  out->_33 = depth;
  out->_34 = 1.0f;
  out->_43 = -near_plane * depth;
  return out;
}

D3DXMATRIX *D3DXMatrixOrthoOffCenterLH(D3DXMATRIX *out, float left, float right, float bottom, float top,
                                       float near_plane, float far_plane) {
  if (out == nullptr) return nullptr;
  *out = D3DXMATRIX{};
  out->_11 = 2.0f / (right - left);
  out->_22 = 2.0f / (top - bottom);
  out->_33 = 1.0f / (far_plane - near_plane);
  out->_41 = (left + right) / (left - right);
  out->_42 = (top + bottom) / (bottom - top);
  out->_43 = near_plane / (near_plane - far_plane);
  out->_44 = 1.0f;
  return out;
}

D3DXMATRIX *D3DXMatrixShadow(D3DXMATRIX *out, const D3DXVECTOR4 *light, const D3DXPLANE *plane) {
  if (out == nullptr) return nullptr;
  D3DXPLANE p;
  D3DXPlaneNormalize(&p, plane);
  // v' = (P . L) v - (P . v) L, in rows: d I - P^T L.
  const float d = p.a * light->x + p.b * light->y + p.c * light->z + p.d * light->w;
  const float plane_terms[4] = {p.a, p.b, p.c, p.d};
  const float light_terms[4] = {light->x, light->y, light->z, light->w};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = (i == j ? d : 0.0f) - plane_terms[i] * light_terms[j];
  return out;
}
