// Reference catalogues: depository participants by DP ID and UPI apps by handle, with their badges.
export { brokerRows, type BrokerCategory, type BrokerRow } from './brokers';
export { depositories, type Depository, type DepositoryCode } from './depositories';
export { upiAppRows, upiIdPattern, type UpiAppRow } from './upiApps';
export {
  badgeAnnouncement,
  brokerDetails,
  dpIdDisplayName,
  lookupDpId,
  lookupUpiApp,
  monogramLetters,
  normaliseDpId,
  upiHandle,
  type BadgeDetail,
  type DpIdLookup,
} from './lookup';
export { BrokerBadge, UpiBadge, type BadgeOptions } from './Badges';
export { BadgeLogo } from './Monogram';
