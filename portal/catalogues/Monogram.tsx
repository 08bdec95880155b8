import { useState } from 'react';
import { monogramHue, monogramLetters } from './lookup';
import { remoteLogos } from './logos';

export interface LogoProps {
  name: string;
  /** Loaded only when the build turns remote logos on. */
  logoUrl?: string | undefined;
  size: number;
}

/**
 * A round mark for a broker, bank or app: our own monogram on a colour taken from the name, or, in builds
 * that allow remote logos, the published logo (the monogram again when that fails to load).
 */
export function BadgeLogo({ name, logoUrl, size }: LogoProps) {
  const [failed, setFailed] = useState(false);
  if (remoteLogos && logoUrl && !failed) {
    return (
      <img
        className="vc-logo"
        src={logoUrl}
        alt=""
        width={size}
        height={size}
        loading="lazy"
        referrerPolicy="no-referrer"
        onError={() => setFailed(true)}
      />
    );
  }
  const letters = monogramLetters(name) || '?';
  const hue = monogramHue(name);
  return (
    <span
      className="vc-logo vc-monogram"
      aria-hidden="true"
      style={{
        width: size,
        height: size,
        fontSize: Math.max(6, Math.round(size * (letters.length > 1 ? 0.4 : 0.5))),
        color: `hsl(${String(hue)} 45% 30%)`,
        background: `hsl(${String(hue)} 55% 92%)`,
      }}
    >
      {letters}
    </span>
  );
}
