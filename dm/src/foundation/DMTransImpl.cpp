/*
 * Keeps translations in three levels: languages, each holding named nodes, each mapping a source
 * text to its translation. XML packs and single AddTranslation calls fill the store through the
 * same find-or-add steps, so new entries merge with those already there. SelectLanguage sets the
 * language used by later calls that name none. TranslateText looks in the requested node, then in
 * the "custom" node, and otherwise hands back the source text. Language and node names compare
 * without regard to case, while source texts are looked up as given.
 */
#include "DMTransImpl.h"

#include "DMApp.h"

#include "DMXmlDocument.h"
#include "DMFunctions.h"

#include <wchar.h>
#include <new>

namespace DM {

namespace {

const wchar_t kCustomNode[] = L"custom";

bool SameName(const wchar_t* a, const wchar_t* b)
{
    return 0 == _wcsicmp(a, b);
}

} // namespace

// DMTransNode ------------------------------------------------------------------------------

DMTransNode::DMTransNode(const wchar_t* name) : m_strName(name)
{
    // A node without a name becomes the custom node. FindNode applies the same rule, so a node
    // added with an empty name is found again with an empty name.
    if (m_strName.IsEmpty())
        m_strName = kCustomNode;
}

DMTransNode::~DMTransNode()
{
    m_map.RemoveAll();
}

bool DMTransNode::AddEntry(const DMString& src, const DMString& trans)
{
    return m_map.Add(src, trans);
}

bool DMTransNode::Lookup(const DMString& src, DMString& trans) const
{
    return m_map.Lookup(src, trans);
}

bool DMTransNode::RemoveEntry(const DMString& src)
{
    return m_map.RemoveKey(src);
}

// DMLanguageItem ---------------------------------------------------------------------------

bool DMLanguageItem::IsEqualElement(DMTransNode* const& item, DMTransNode* const& element)
{
    return item && element && SameName(item->GetName(), element->GetName());
}

void DMLanguageItem::OnRemoveElement(DMTransNode** element)
{
    // The array owns its nodes, so a node pointer obtained from FindNode or AddNode is dead once
    // its element is removed.
    delete *element;
}

DMTransNode* DMLanguageItem::FindNode(const wchar_t* name)
{
    // Null and empty both mean the custom node, so callers can pass an optional node name straight
    // through.
    if (!name || !*name)
        name = kCustomNode;
    for (int i = 0; i < GetCount(); ++i) {
        if (SameName(GetAt(i)->GetName(), name))
            return GetAt(i);
    }
    return nullptr;
}

DMTransNode* DMLanguageItem::AddNode(const wchar_t* name)
{
    // No check for an existing name is made here; callers try FindNode first. If the array does
    // not take the node, it is still owned here and must be deleted.
    DMTransNode* node = new (std::nothrow) DMTransNode(name);
    if (node && !Add(node)) {
        delete node;
        node = nullptr;
    }
    return node;
}

// DMLanguageArray --------------------------------------------------------------------------

bool DMLanguageArray::IsEqualElement(DMLanguageItem* const& item, DMLanguageItem* const& element)
{
    return item && element && SameName(item->GetName(), element->GetName());
}

void DMLanguageArray::OnRemoveElement(DMLanguageItem** element)
{
    delete *element;
}

// DMTransImpl ------------------------------------------------------------------------------

DMTransImpl::DMTransImpl() : m_pCurLanguage(nullptr)
{
}

DMTransImpl::~DMTransImpl()
{
    // The current language is only borrowed from m_languages, so the pointer is dropped before the
    // languages are deleted.
    m_pCurLanguage = nullptr;
    m_languages.RemoveAll();
}

DMLanguageItem* DMTransImpl::FindLanguage(const wchar_t* name)
{
    // Unlike FindNode, an empty name has no default here. Callers that treat it as the current
    // language decide that before calling.
    if (!name || !*name)
        return nullptr;
    for (int i = 0; i < m_languages.GetCount(); ++i) {
        if (SameName(m_languages[i]->GetName(), name))
            return m_languages[i];
    }
    return nullptr;
}

DMLanguageItem* DMTransImpl::AddLanguage(const wchar_t* name)
{
    DMLanguageItem* language = new (std::nothrow) DMLanguageItem(name);
    if (language && !m_languages.Add(language)) {
        delete language;
        language = nullptr;
    }
    return language;
}

int DMTransImpl::LoadLanguagePack(const wchar_t* source, int kind)
{
    // A missing source, an unknown kind or a pack that cannot be loaded leaves the store as it
    // was, and the result is still DM_ECODE_OK. The return value therefore does not tell whether
    // anything was loaded.
    if (!source)
        return DM_ECODE_OK;

    DMXmlDocument doc;
    if (kind == DMLANGPACK_LAYOUT) {
        DMApp* app = DMApp::getSingletonPtr();
        if (app && app->LoadXmlDoc(&doc, L"layout", source) == DM_ECODE_OK)
            LoadFromDocument(doc);
        return DM_ECODE_OK;
    }
    if (kind != DMLANGPACK_FILE)
        return DM_ECODE_OK;
    wchar_t path[MAX_PATH] = {};
    if (!CombineWithExeDir(source, path, MAX_PATH) || !doc.LoadFromFile(path))
        return DM_ECODE_OK;
    LoadFromDocument(doc);
    return DM_ECODE_OK;
}

void DMTransImpl::LoadFromDocument(const DMXmlDocument& doc)
{
    // Only the first dmlg element of the document is read; a document without one changes nothing.
    DMXmlNode xmlLanguage = doc.FirstChild(L"dmlg");
    if (!xmlLanguage.IsValid())
        return;

    // Packs merge into a language of the same name; the current language stays as it is.
    const wchar_t* languageName = xmlLanguage.GetAttribute(L"name");
    DMLanguageItem* language = FindLanguage(languageName);
    if (!language)
        language = AddLanguage(languageName);
    if (!language)
        return;

    // Nodes are found or added one by one, so two node elements of the same name fill one node. A
    // node that cannot be created is skipped and the rest of the pack still loads.
    for (DMXmlNode xmlNode = xmlLanguage.FirstChild(L"node"); xmlNode.IsValid();
         xmlNode = xmlNode.NextSibling(L"node")) {
        const wchar_t* nodeName = xmlNode.GetAttribute(L"name");
        DMTransNode* node = language->FindNode(nodeName);
        if (!node)
            node = language->AddNode(nodeName);
        if (!node)
            continue;
        for (DMXmlNode xmlItem = xmlNode.FirstChild(L"item"); xmlItem.IsValid();
             xmlItem = xmlItem.NextSibling(L"item")) {
            // a later item, also of a later pack, replaces an earlier one
            DMString src = xmlItem.GetAttribute(L"src");
            node->RemoveEntry(src);
            node->AddEntry(src, DMString(xmlItem.GetAttribute(L"trans")));
        }
    }
}

// With "en" current, selecting "EN" returns DM_ECODE_FAIL and changes nothing. Selecting an
// unknown name returns DM_ECODE_OK but leaves no language current, so TranslateText without a
// language then gives back its source.
int DMTransImpl::SelectLanguage(DMString name)
{
    if (name.IsEmpty()) {
        m_pCurLanguage = nullptr;
        m_strCurLanguage.Empty();
        return DM_ECODE_OK;
    }
    if (SameName(name, m_strCurLanguage))
        return DM_ECODE_FAIL;
    // Name and pointer change together. If the name of an unknown language were kept, the
    // comparison above would refuse to select it again after its pack has been loaded.
    m_pCurLanguage = FindLanguage(name);
    if (m_pCurLanguage)
        m_strCurLanguage = name;
    else
        m_strCurLanguage.Empty();
    return DM_ECODE_OK;
}

int DMTransImpl::AddTranslation(DMString src, DMString trans, DMString node, DMString language)
{
    // An empty language means the current one and fails if there is none; a named language that
    // does not exist is created.
    DMLanguageItem* pLanguage = language.IsEmpty() ? m_pCurLanguage : FindLanguage(language);
    if (!pLanguage) {
        if (language.IsEmpty())
            return DM_ECODE_FAIL;
        pLanguage = AddLanguage(language);   // it does not become current
        if (!pLanguage)
            return DM_ECODE_FAIL;
    }

    DMTransNode* pNode = pLanguage->FindNode(node);
    if (!pNode)
        pNode = pLanguage->AddNode(node);
    if (!pNode)
        return DM_ECODE_FAIL;

    pNode->RemoveEntry(src);
    pNode->AddEntry(src, trans);
    return DM_ECODE_OK;
}

DMString DMTransImpl::TranslateText(DMString src, DMString node, DMString language)
{
    if (src.IsEmpty() || m_languages.IsEmpty())
        return src;

    DMLanguageItem* pLanguage = language.IsEmpty() ? m_pCurLanguage : FindLanguage(language);
    if (!pLanguage)
        return src;

    DMString trans;
    bool found = false;
    // A request for the custom node goes straight to the lookup below, which would otherwise
    // search the same node twice.
    if (!node.IsEmpty() && !SameName(node, kCustomNode)) {
        DMTransNode* pNode = pLanguage->FindNode(node);
        found = pNode && pNode->Lookup(src, trans);
    }
    if (!found) {
        DMTransNode* pCustom = pLanguage->FindNode(kCustomNode);
        found = pCustom && pCustom->Lookup(src, trans);
    }
    // An empty translation counts as none. In a named node it also ends the search, because found
    // is already true and the custom node is not asked.
    if (!found || trans.IsEmpty())
        return src;
    return trans;
}

} // namespace DM
