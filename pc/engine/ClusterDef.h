#pragma once

#include "engine/Vector.h"

#include <memory>
#include <string>
#include <vector>

// One enclosure of a cluster definition; kept so that definition files keep their
// meaning, though the arrays use only a definition's name and model file.
struct ClusterEnclosure {
    std::string m_sType;
    int m_nLedLoc1 = 0;
    int m_nLedLoc2 = 0;
    XFGL::vector m_vPosition;
    XFGL::vector m_vAim;
    double m_dRotation = 0.0;
};

// One cluster type as a ".def" file describes it: keyword lines up to "END_CLUSTER".
class CClusterDef
{
public:
    // Builds the definition from its collected lines; the text is consumed.
    explicit CClusterDef(std::string& text);
    virtual ~CClusterDef() = default;

    std::string m_sName;
    std::string m_sDescription;
    std::string m_sImageFile;
    std::string m_sModelFile;
    int m_nEnclosures = 0;
    std::vector<ClusterEnclosure> m_Enclosures;
    double m_dMinBeam = 0.0;
    double m_dMaxSpl = 0.0;

private:
    void ApplyLine(const std::string& line, int& enclosure, int& started);
};

// The cluster definitions of a folder, in reading order; owns them.
class CClusterDefArray
{
public:
    // Reads every "*.def" file of the folder, sorted by name; returns the number
    // of files that could be opened. An empty folder name reads nothing.
    int LoadFolder(const std::string& folder);
    // Stores the file's definitions from the start index on (never past the end);
    // false when the file cannot be opened.
    bool LoadFile(const std::string& path, int start);
    // The first definition named exactly so, -1 when none.
    int FindByName(const std::string& name) const;
    void Clear();

    int GetSize() const { return static_cast<int>(m_Defs.size()); }
    const CClusterDef& operator[](int i) const { return *m_Defs[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::unique_ptr<CClusterDef>> m_Defs;
};
