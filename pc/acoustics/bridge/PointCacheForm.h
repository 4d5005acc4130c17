#pragma once

// The compact binary record of a bridge's point cache (cereal): the count, then
// each receiver point and its response, in the cache's order. Class versions
// appear once per type and stream, before its first value.

#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/CompactForms.h"

#include <cereal/cereal.hpp>

#include <cmath>
#include <cstdint>

namespace cereal {

template <class Archive>
void serialize(Archive& ar, GLModelInterface::PrivateImpl::Point& point, std::uint32_t const)
{
    ar(point.x, point.y, point.z);
}

template <class Archive>
void save(Archive& ar, const GLModelInterface::PrivateImpl::MapPointXferFxn& cache, std::uint32_t const)
{
    ar(make_size_tag(static_cast<size_type>(cache.size())));
    for (const auto& entry : cache)
        ar(entry.first, entry.second);
}

// The same record from a cache's entries in order: the version, count and entries
// of the map they make up.
template <class Archive>
void save(Archive& ar, const OrderedPointResponses& cache, std::uint32_t const)
{
    ar(make_size_tag(static_cast<size_type>(cache.size())));
    for (std::size_t i = 0; i < cache.size(); ++i)
        ar(cache.point(i), cache.response(i));
}

// Each point costs bytes of the stream, so a forged count ends in the archive's read
// error before the map grows past what the stream holds; of two equal points the
// first stays. A point with a NaN coordinate is left out: the map's order would
// take it for any other point.
template <class Archive>
void load(Archive& ar, GLModelInterface::PrivateImpl::MapPointXferFxn& cache, std::uint32_t const)
{
    size_type count;
    ar(make_size_tag(count));
    cache.clear();
    for (size_type i = 0; i < count; ++i) {
        GLModelInterface::PrivateImpl::Point point;
        XferFxn response;
        ar(point, response);
        if (!std::isnan(point.x) && !std::isnan(point.y) && !std::isnan(point.z))
            cache.emplace(point, std::move(response));
    }
}

}

CEREAL_CLASS_VERSION(GLModelInterface::PrivateImpl::Point, 0)
CEREAL_CLASS_VERSION(GLModelInterface::PrivateImpl::MapPointXferFxn, 0)
CEREAL_CLASS_VERSION(OrderedPointResponses, 0)
// The cache is a map, but its record is its own, with a class version.
CEREAL_SPECIALIZE_FOR_ALL_ARCHIVES(
    GLModelInterface::PrivateImpl::MapPointXferFxn, cereal::specialization::non_member_load_save)
