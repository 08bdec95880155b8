import { BadgeLogo } from './Monogram';
import { badgeAnnouncement, brokerDetails, dpIdDisplayName, lookupDpId, lookupUpiApp } from './lookup';
import './badges.css';

export interface BadgeOptions {
  /** Logo size in pixels (default 16). */
  size?: number;
  showLogo?: boolean;
  showName?: boolean;
  /** Text between logo and name when both show, e.g. " - ". */
  separator?: string;
  className?: string;
}

/** The participant behind a DP ID (or a demat id's first eight characters); nothing for an unrecognised id. */
export function BrokerBadge({ dpId, size = 16, showLogo = true, showName = false, separator, className }: BadgeOptions & { dpId: string | null | undefined }) {
  const found = lookupDpId(dpId);
  if (!found) return null;
  const name = dpIdDisplayName(found);
  const details = brokerDetails(found);
  return (
    <span className={`vc-badge${className ? ` ${className}` : ''}`} tabIndex={0} aria-label={badgeAnnouncement(name, details)} data-testid="broker-badge">
      {showLogo ? <BadgeLogo name={found.broker ? name : found.fallback?.code ?? name} logoUrl={found.broker?.logoUrl ?? found.fallback?.logoUrl} size={size} /> : null}
      {showLogo && showName && separator ? <span className="vc-badge__sep">{separator}</span> : null}
      {showName ? <span className="vc-badge__name">{name}</span> : null}
      <span className="vc-tip" aria-hidden="true">
        <span className="vc-tip__title">{name}</span>
        {details.map((d) => (
          <span key={d.label} className="vc-tip__row">
            <span className="vc-tip__label">{d.label}</span>
            <span className="vc-tip__value">{d.value}</span>
          </span>
        ))}
      </span>
    </span>
  );
}

/** The UPI app of a UPI id's handle; nothing when no app uses that handle. */
export function UpiBadge({ upiId, size = 16, showLogo = true, showName = false, separator, className }: BadgeOptions & { upiId: string | null | undefined }) {
  const app = lookupUpiApp(upiId);
  if (!app) return null;
  return (
    <span className={`vc-badge${className ? ` ${className}` : ''}`} title={app.name} data-testid="upi-badge">
      {showLogo ? <BadgeLogo name={app.name} logoUrl={app.logoUrl} size={size} /> : null}
      {showLogo && showName && separator ? <span className="vc-badge__sep">{separator}</span> : null}
      {showName ? <span className="vc-badge__name">{app.name}</span> : <span className="vc-visually-hidden">{app.name}</span>}
    </span>
  );
}
