// Translation of the texts that controls draw: languages, each with named nodes of
// source-to-translation pairs, filled from language packs or one pair at a time.
//
// A language pack:
//     <dmlg name="en">
//         <node name="login"> <item src="登录" trans="Log in"/> </node>
//         <node> ... </node>                      (no name: the node "custom")
//     </dmlg>
// Language and node names match ignoring case; source texts match exactly.
#pragma once

#include "DMArrayT.h"
#include "DMBase.h"
#include "DMMapT.h"
#include "DMStringT.h"

namespace DM {

// Where LoadLanguagePack takes its source from.
enum DMLangPackKind : int {
    DMLANGPACK_LAYOUT = 0,   // a "layout" item of the resource pack
    DMLANGPACK_FILE = 1,     // a file path, relative ones beside the executable
};

// The translator (registry type 15).
class IDMTrans : public DMBase
{
public:
    // kind is a DMLangPackKind. Merges into the languages held; answers DM_ECODE_OK.
    virtual int LoadLanguagePack(const wchar_t* source, int kind) = 0;
    // 0, or 1 when name already is the current language (ignoring case).
    virtual int SelectLanguage(DMString name) = 0;
    // An empty node means "custom", an empty language the current one. 1 when no language
    // can be chosen.
    virtual int AddTranslation(DMString src, DMString trans, DMString node, DMString language) = 0;
    // The translation of src in node (falling back to "custom"), or src itself.
    virtual DMString TranslateText(DMString src, DMString node, DMString language) = 0;
};

// The pairs of one node; a node made with an empty name is named "custom".
class DMTransNode
{
public:
    explicit DMTransNode(const wchar_t* name);
    DMTransNode(const DMTransNode&) = delete;
    DMTransNode& operator=(const DMTransNode&) = delete;
    ~DMTransNode();

    const DMString& GetName() const { return m_strName; }

    // false when src is present already
    bool AddEntry(const DMString& src, const DMString& trans);
    // false when src is absent
    bool Lookup(const DMString& src, DMString& trans) const;
    bool RemoveEntry(const DMString& src);
    int GetCount() const { return m_map.GetCount(); }

private:
    DMMapT<DMString, DMString> m_map;
    DMString m_strName;
};

// One language: its nodes, owned, in creation order.
class DMLanguageItem : public DMArrayT<DMTransNode*>
{
public:
    explicit DMLanguageItem(const wchar_t* name) : m_strName(name) {}
    ~DMLanguageItem() override { RemoveAll(); }

    bool IsEqualElement(DMTransNode* const& item, DMTransNode* const& element) override;
    void OnRemoveElement(DMTransNode** element) override;

    const DMString& GetName() const { return m_strName; }

    // The first node whose name matches ignoring case; an empty name looks for "custom".
    DMTransNode* FindNode(const wchar_t* name);
    // Appends a new node; null when memory runs out.
    DMTransNode* AddNode(const wchar_t* name);

private:
    DMString m_strName;
};

// The languages, owned, in creation order.
class DMLanguageArray : public DMArrayT<DMLanguageItem*>
{
public:
    DMLanguageArray() {}
    ~DMLanguageArray() override { RemoveAll(); }

    bool IsEqualElement(DMLanguageItem* const& item, DMLanguageItem* const& element) override;
    void OnRemoveElement(DMLanguageItem** element) override;
};

class DMTransImpl : public IDMTrans
{
    DMDECLARE_CLASS_NAME(DMTransImpl, IDMTrans, L"DMTransImpl", L"IDMTrans", REGTYPE_TRANS)

public:
    DMTransImpl();
    ~DMTransImpl() override;

    int LoadLanguagePack(const wchar_t* source, int kind) override;
    int SelectLanguage(DMString name) override;
    int AddTranslation(DMString src, DMString trans, DMString node, DMString language) override;
    DMString TranslateText(DMString src, DMString node, DMString language) override;

    // null for an empty name; else the first language whose name matches ignoring case
    DMLanguageItem* FindLanguage(const wchar_t* name);

    int GetLanguageCount() const { return m_languages.GetCount(); }
    const DMString& GetCurrentLanguageName() const { return m_strCurLanguage; }

private:
    DMLanguageItem* AddLanguage(const wchar_t* name);
    void LoadFromDocument(const DMXmlDocument& doc);

    DMLanguageArray m_languages;
    DMLanguageItem* m_pCurLanguage;   // borrowed from m_languages
    DMString m_strCurLanguage;
};

} // namespace DM
