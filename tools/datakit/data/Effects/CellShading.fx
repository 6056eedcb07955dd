// Cell shading of the characters.
//
// Pass "Outline" draws the back faces pushed out along their normals in black, so
// a line of vCommon.x pixels shows around the silhouette. Pass "Toon" then lights
// the model in four bands by the light's angle, the bands of the ramp picture
// "t_toon.bmp"; they tint the texture on stage 0 and the vertices' own colour (white
// where a model has none); surfaces seen edge-on get a banded rim. The bands are
// reckoned here rather than read from the ramp: the game puts the ramp on stage 1 of
// one part of a figure only (the body), and every part is drawn with this effect.
//
// The screens draw a model plainly and then once more through this effect, so the
// toon pass lies on the very surfaces already drawn. The fixed pipeline and these
// shaders round the depth apart by a hair, and the two drawings would fight pixel by
// pixel in stripes: the toon pass is drawn that hair nearer (kToonLead of the depth
// range, never before the near plane), far less than any two surfaces of a figure lie
// apart.

float4x4 matVP : VIEWPROJECTION;
float4x4 matW : WORLD;
float4x4 matWVP : WORLDVIEWPROJECTION;

float4 vLightPos = {50.0, 100.0, 50.0, 0.0};
float4 vEyePos = {0.0, 0.0, -5.0, 0.0};
// x: outline width in pixels, y: aspect (width / height), z: screen width in pixels.
float4 vCommon = {2.5, 1.3, 1024.0, 0.0};
static const float kToonLead = 0.00002;

sampler2D sDiffuse : register(s0) = sampler_state {
  MinFilter = LINEAR;
  MagFilter = LINEAR;
  MipFilter = LINEAR;
};

struct OutlineOut {
  float4 position : POSITION;
};

struct ToonOut {
  float4 position : POSITION;
  float4 diffuse : COLOR0;
  float2 uv : TEXCOORD0;
  float3 normal : TEXCOORD1;
  float3 world : TEXCOORD2;
};

OutlineOut OutlineVS(float3 position : POSITION, float3 normal : NORMAL) {
  OutlineOut o;
  o.position = mul(float4(position, 1.0), matWVP);
  float3 world_normal = mul(normal, (float3x3)matW);
  float2 direction = mul(float4(world_normal, 0.0), matVP).xy;
  float length_xy = length(direction);
  if (length_xy > 0.0001) direction /= length_xy;
  // A pixel is 2 / width of clip space across, 2 * aspect / width down.
  float2 pixel = float2(2.0, 2.0 * vCommon.y) / max(vCommon.z, 1.0);
  o.position.xy += direction * pixel * vCommon.x * o.position.w;
  return o;
}

float4 OutlinePS() : COLOR {
  return float4(0.0, 0.0, 0.0, 1.0);
}

ToonOut ToonVS(float3 position : POSITION, float3 normal : NORMAL, float4 diffuse : COLOR0, float2 uv : TEXCOORD0) {
  ToonOut o;
  o.position = mul(float4(position, 1.0), matWVP);
  o.position.z = max(o.position.z - kToonLead * o.position.w, 0.0);  // a surface on the near plane stays on it
  o.diffuse = diffuse;
  o.uv = uv;
  o.normal = mul(normal, (float3x3)matW);
  o.world = mul(float4(position, 1.0), matW).xyz;
  return o;
}

float4 ToonPS(float4 diffuse : COLOR0, float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 world : TEXCOORD2) : COLOR {
  float3 n = normalize(normal);
  float3 to_light = normalize(vLightPos.xyz - world);
  float3 to_eye = normalize(vEyePos.xyz - world);
  float lit = saturate(dot(n, to_light));
  float4 band = float4(0.353, 0.353, 0.431, 1.0);
  band += step(0.25, lit) * float4(0.196, 0.196, 0.176, 0.0);
  band += step(0.5, lit) * float4(0.235, 0.235, 0.192, 0.0);
  band += step(0.75, lit) * float4(0.216, 0.216, 0.2, 0.0);
  float rim = step(0.75, 1.0 - saturate(dot(n, to_eye))) * 0.25;
  float4 color = tex2D(sDiffuse, uv) * diffuse * band;
  return float4(saturate(color.rgb + rim), color.a);
}

technique CellShading {
  pass Outline {
    CullMode = CW;
    ZWriteEnable = TRUE;
    VertexShader = compile vs_2_0 OutlineVS();
    PixelShader = compile ps_2_0 OutlinePS();
  }
  pass Toon {
    CullMode = CCW;
    ZWriteEnable = TRUE;
    VertexShader = compile vs_2_0 ToonVS();
    PixelShader = compile ps_2_0 ToonPS();
  }
}
