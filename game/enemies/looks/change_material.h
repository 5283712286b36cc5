#pragma once
// An enemy's looks: a flash on a weapon hit, another on a ram, a tint while a buff
// burns, freezes or poisons it, a fade when it vanishes, three looks for skills.
// Each look is authored on the enemy template as a list of property changes and
// written into the enemy's shared property block, so no material is copied.
//
//   EnemyChangeMaterialController
//     ChangeMaterialDatas
//       - type 1  Name "WeaponFlash"  ChangeTime 0.12
//         datas
//           - propertyName Emission  valueType 0  colorValue "#ff4040"
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/property_block.h"
#include "engine/scene/component.h"

class EnemyController;
namespace engine {
class MeshRenderer;
struct Material;
}  // namespace engine

enum class eChangeMaterialType {
  etStrikeChangeMaterialType_None = 0,
  etStrikeChangeMaterialType_Weapon = 1,
  etStrikeChangeMaterialType_Bumb = 2,
  etStrikeChangeMaterialType_Burn = 3,
  etStrikeChangeMaterialType_Freeze = 4,
  etStrikeChangeMaterialType_Poison = 5,
  etStrikeChangeMaterialType_Disappear = 6,
  etStrikeChangeMaterialType_UseSkill1 = 7,
  etStrikeChangeMaterialType_UseSkill2 = 8,
  etStrikeChangeMaterialType_UseSkill3 = 9,
  etStrikeChangeMaterialType_Lightning = 10,
  etStrikeChangeMaterialType_StopTime = 11,
  etStrikeChangeMaterialType_Armor = 12,
};

enum class PropertyValueType { SetColor = 0, SetInt = 1, SetFloat = 2, SetVector4 = 3, SetGradient = 4 };

// A colour gradient as authored: colour keys and alpha keys, times from 0 to 1.
struct GradientKeys {
  struct ColorKey {
    engine::Color color;
    float time = 0;
    static void Describe(engine::Fields<ColorKey>& f);
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
    static void Describe(engine::Fields<AlphaKey>& f);
  };
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;
  static void Describe(engine::Fields<GradientKeys>& f);
};

// One property change of a look, with its run state.
class ChangeMaterialSystem {
 public:
  std::string propertyName;  // for SetGradient "floatName,colourName"
  PropertyValueType valueType = PropertyValueType::SetColor;
  int32_t intValue = 0;
  engine::Color colorValue;
  GradientKeys gradient;
  float floatValue = 0;
  engine::Vec4 vectorValue{0};
  bool IsLoop = false;           // stays until reset
  bool IsArmorMaterial = false;  // on the armour's renderer, not the body
  float MaxRimIntensity = 5;

  // Run state.
  bool EnableUpdate = false;
  int32_t OriIntValue = 0;
  float OriFloatValue = 0;
  engine::Color oriColorValue;
  engine::Vec4 OriVectorValue{0};
  float m_time = 0;
  float m_duration = 0;
  engine::Ref<EnemyController> m_EnemyController;

  void Init();
  void ChangeMaterialValue(float duration);
  void Update(float frameSeconds);
  void ResetMaterial();

  static void Describe(engine::Fields<ChangeMaterialSystem>& f);

 private:
  // The block the entry writes, read from the enemy each time (the enemy replaces it).
  engine::PropertyBlock* Block() const;
  engine::MeshRenderer* Render() const;
  const engine::Material* MaterialOf() const;
  void SetMaterialValue(const engine::Color& value);
  void SetMaterialValue(float value);
  void SetMaterialValue(int32_t value);
  void SetMaterialValue(engine::Vec4 value);
  void SetMaterialValue(const GradientKeys& value, float duration);
  bool SplitGradientNames(std::string& floatName, std::string& colorName) const;
};

// One look.
struct ChangeMaterialData {
  int32_t type = 0;  // an eChangeMaterialType
  std::string Name;
  std::vector<ChangeMaterialSystem> datas;
  float ChangeTime = 0;  // seconds, when the caller gives none
  static void Describe(engine::Fields<ChangeMaterialData>& f);
};

class EnemyChangeMaterialController : public engine::Component {
 public:
  std::vector<ChangeMaterialData> ChangeMaterialDatas;
  engine::Ref<EnemyController> m_EnemyController;
  int32_t m_CurrentChangeType = 0;

  // Kept only where the quality allows it (or the enemy's row asks); otherwise the
  // controller's object goes and the enemy shows no looks.
  void Attach(EnemyController& enemy, bool enable);
  void ChangeMaterial(int type, float duration);
  void ResetMaterialByType(int type);
  void ResetAllMaterial();
  ChangeMaterialData* GetData(int type);

  void OnStart() override;
  void OnFrame() override;
  static void Describe(engine::Fields<EnemyChangeMaterialController>& f);

 private:
  void ApplyBlocks(bool body, bool armour);
};

// Whether the quality setting keeps material looks ("QualtyLevel" not 0).
bool MaterialLooksAllowed(bool rowAllowsLowQuality);
