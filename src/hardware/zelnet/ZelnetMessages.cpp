/*
 * Encodes and decodes the controller's UDP datagrams as fixed byte layouts, with ports and guards
 * high byte first. A discovery reply is parsed and then checked by AcceptDiscoveryReply against
 * the sender's address. Traffic on the controller socket is walked byte by byte into
 * acknowledgements and input reports. Each builder fills a fixed-size array whose size is the
 * message length. The switch-on builders pack output states into bytes for the controller's
 * start-up values.
 */
#include "hardware/zelnet/ZelnetMessages.h"

#include <algorithm>
#include <bit>

namespace kv {

std::string ControllerTypeName(int aTyp)
{
    // The checks run in this order; any other value is shown with its number, e.g. 7 gives
    // "Controller Typ 7".
    if (aTyp == iptKorvell)
        return "VIZ Light IP-Interface";
    if (IsSoftwareStation(aTyp))
        return "PC-Station";
    if (aTyp == iptAlle)
        return "Unbekannt";
    return "Controller Typ " + std::to_string(aTyp);
}

std::optional<TController> ParseDiscoveryReply(std::span<const std::uint8_t> d)
{
    if (d.size() != kDiscoveryReplySize || d[0] != cmdLANAck || d[1] != cmdLANGetIPMAC)
        return std::nullopt;
    TController c;
    // Bytes 2..5 hold the address, 6..9 the mask, 10..15 the MAC and 16..17 the port; e.g. 0x1F,
    // 0x90 gives port 8080.
    c.IP = IPToText({d[2], d[3], d[4], d[5]});
    c.Mask = IPToText({d[6], d[7], d[8], d[9]});
    std::copy(d.begin() + 10, d.begin() + 16, c.Mac.begin());
    c.Port = d[16] << 8 | d[17];
    return c;
}

std::optional<TController> AcceptDiscoveryReply(std::span<const std::uint8_t> d, std::uint32_t aSenderIP)
{
    auto c = ParseDiscoveryReply(d);
    if (!c)
        return std::nullopt;
    // Address and mask are rebuilt in host order from the raw bytes so they compare with
    // aSenderIP.
    const std::uint32_t ip = std::uint32_t{d[2]} << 24 | std::uint32_t{d[3]} << 16 | std::uint32_t{d[4]} << 8 | d[5];
    const std::uint32_t mask = std::uint32_t{d[6]} << 24 | std::uint32_t{d[7]} << 16 | std::uint32_t{d[8]} << 8 | d[9];
    const std::uint32_t host = ~mask;
    const bool subnetEnd = std::popcount(host) >= 2 && ((ip & host) == host || (ip & host) == 0);
    // ip >> 24 is the first octet: 0 and 224..255 are refused.
    if (ip != aSenderIP || (ip >> 24) == 0 || (ip >> 24) >= 224 || subnetEnd || c->Port == 0)
        return std::nullopt;
    return c;
}

std::optional<std::uint8_t> ParseStatusReply(std::span<const std::uint8_t> d)
{
    // At least five bytes are needed to reach index 4.
    if (d.size() <= 4 || d[0] != cmdLANAck)
        return std::nullopt;
    return d[4];
}

std::array<std::uint8_t, kDiscoveryReplySize> BuildDiscoveryReply(const TIPValue& aIP, const TIPValue& aMask,
                                                                  const TMacAddress& aMac, std::uint16_t aPort)
{
    std::array<std::uint8_t, kDiscoveryReplySize> r{};
    r[0] = cmdLANAck;
    r[1] = cmdLANGetIPMAC;
    std::copy(aIP.begin(), aIP.end(), r.begin() + 2);
    std::copy(aMask.begin(), aMask.end(), r.begin() + 6);
    std::copy(aMac.begin(), aMac.end(), r.begin() + 10);
    r[16] = static_cast<std::uint8_t>(aPort >> 8);
    r[17] = static_cast<std::uint8_t>(aPort);
    return r;
}

TControllerReply ParseControllerReply(std::span<const std::uint8_t> d)
{
    TControllerReply reply;
    std::size_t i = 0;
    while (i < d.size()) {
        // A lone trailing ack byte, or any byte that does not start a known pair, is skipped one
        // at a time, so the walk picks up again at the next cmdLANAck.
        if (d[i] != cmdLANAck || i + 1 >= d.size()) {
            ++i;
            continue;
        }
        const std::uint8_t next = d[i + 1];
        switch (next) {
        case cmdLANClear:
        case cmdLANShift:
        case cmdLANSetTag:
        case cmdLANSetInit:
        case cmdLANSetDMX:
        case cmdLANSetDMXInit:
            ++reply.Acks;
            i += 2;
            break;
        case cmdLANGetInput:
            // The data byte is missing: the report is flagged and the walk stops, since no bytes
            // follow.
            if (i + 2 >= d.size()) {
                reply.Truncated = true;
                i = d.size();
                break;
            }
            {
                TInputBits bits{};
                // Bit k is input k + 1, so data 0x05 sets inputs 1 and 3.
                for (int k = 0; k < 8; ++k)
                    bits[k] = (d[i + 2] >> k) & 1;
                reply.Inputs.push_back(bits);
            }
            i += 3;
            break;
        default: ++i; break;
        }
    }
    return reply;
}

std::array<std::uint8_t, kProgrammingMessageSize> BuildProgrammingMessage(std::uint16_t aGuard,
                                                                          std::uint16_t aClosingGuard,
                                                                          const TIPValue& aIP, const TIPValue& aMask,
                                                                          const TMacAddress& aMac)
{
    std::array<std::uint8_t, kProgrammingMessageSize> m{};
    // Byte 0 is the command, 1..2 the guard, 3..6 the address, 7..10 the mask, 11..16 the MAC and
    // 17..18 the closing guard: 19 bytes in all.
    m[0] = cmdLANMagicPacket;
    m[1] = static_cast<std::uint8_t>(aGuard >> 8);
    m[2] = static_cast<std::uint8_t>(aGuard);
    std::copy(aIP.begin(), aIP.end(), m.begin() + 3);
    std::copy(aMask.begin(), aMask.end(), m.begin() + 7);
    std::copy(aMac.begin(), aMac.end(), m.begin() + 11);
    m[17] = static_cast<std::uint8_t>(aClosingGuard >> 8);
    m[18] = static_cast<std::uint8_t>(aClosingGuard);
    return m;
}

std::array<std::uint8_t, kFactoryDefaultMessageSize> BuildFactoryDefaultMessage(std::uint16_t aGuard)
{
    // The thirteen initialisers fill the array exactly; every byte after the guard is fixed.
    return {cmdLANMagicPacket,
            static_cast<std::uint8_t>(aGuard >> 8),
            static_cast<std::uint8_t>(aGuard),
            192,
            168,
            1,
            77,
            0x00,
            0x14,
            0xA5,
            0x76,
            0x19,
            0x3F};
}

TMacAddress ChooseProgrammingMac(std::uint8_t aThirdOctet, const std::vector<std::string>& aArpMacs)
{
    TMacAddress mac{0x02, 0x81, 0x7E, 0x00, 0x00, aThirdOctet};
    const auto known = [&](const TMacAddress& m) {
        // MACs are compared as MacToText strings, so aArpMacs must use the same text form to
        // match.
        return std::find(aArpMacs.begin(), aArpMacs.end(), MacToText(m)) != aArpMacs.end();
    };
    if (!known(mac))
        return mac;
    // The loop can reach aThirdOctet again, but that value was already found known above, so it is
    // returned only by the fallback below.
    for (int last = 1; last <= 255; ++last) {
        mac[5] = static_cast<std::uint8_t>(last);
        if (!known(mac))
            return mac;
    }
    mac[5] = aThirdOctet; // every address is taken: nothing better to offer
    return mac;
}

std::uint8_t PackStartBits(const std::array<bool, 8>& aBits)
{
    // Outputs 1 and 3 set give 0x05.
    std::uint8_t v = 0;
    for (std::size_t i = 0; i < aBits.size(); ++i)
        if (aBits[i])
            v = static_cast<std::uint8_t>(v | (1U << i));
    return v;
}

std::array<std::uint8_t, kStartValueMessageSize> BuildStartValueMessage(const std::array<std::uint8_t, kStartValueRows>& aRows)
{
    // The element buffer as the controller reads it: element i in bytes 2i (low) and 2i + 1.
    std::array<std::uint16_t, 3 + kStartValueRows> elements{};
    elements[0] = cmdLANSetInit;
    elements[1] = 0;
    elements[2] = 50;
    for (std::size_t row = 0; row < aRows.size(); ++row)
        elements[row + 3] = aRows[row];
    std::array<std::uint8_t, kStartValueMessageSize> m{};
    // Byte b comes from element b / 2, the low byte at even b. Element 0 gives cmdLANSetInit then
    // 0, element 2 gives 50 then 0, and rows 1..5 sit in elements 3..7. The 15th byte is only the
    // low byte of row 5. Row values are single bytes, so each row's high byte is 0.
    for (std::size_t b = 0; b < m.size(); ++b) {
        const std::uint16_t e = elements[b / 2];
        m[b] = static_cast<std::uint8_t>(b % 2 == 0 ? e & 0xFF : e >> 8);
    }
    return m;
}

std::array<std::uint8_t, kStartDmxMessageSize> BuildStartDmxMessage(const std::array<std::uint8_t, kStartDmxChannels>& aChannels)
{
    std::array<std::uint8_t, kStartDmxMessageSize> m{};
    m[0] = cmdLANSetDMXInit;
    // The 12 channel bytes fill positions 1..12, completing the 13-byte message.
    std::copy(aChannels.begin(), aChannels.end(), m.begin() + 1);
    return m;
}

} // namespace kv
