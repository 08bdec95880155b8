// Icons of the sign-in pages.
import type { ReactNode } from 'react';
import { LineIcon } from '../../core/widgets/icons';

function Icon({ children, size = 18, className }: { children: ReactNode; size?: number; className?: string }) {
  return (
    <LineIcon size={size} strokeWidth={1.75} className={className}>
      {children}
    </LineIcon>
  );
}

export const ShieldIcon = () => (
  <Icon size={14}>
    <path d="M12 3 5 6v5c0 4.5 3 8.3 7 10 4-1.7 7-5.5 7-10V6z" />
    <path d="m9 12 2 2 4-4" />
  </Icon>
);

export const TickIcon = ({ size = 16 }: { size?: number }) => (
  <Icon size={size}>
    <path d="m5 12.5 4.5 4.5L19 7.5" />
  </Icon>
);

export const BackIcon = () => (
  <Icon size={16}>
    <path d="M19 12H5M11 6l-6 6 6 6" />
  </Icon>
);

export const RefreshIcon = ({ spinning }: { spinning?: boolean }) => (
  <Icon size={14} className={spinning ? 'v-spin' : undefined}>
    <path d="M20 11a8 8 0 0 0-14.9-3.5M4 4v4h4M4 13a8 8 0 0 0 14.9 3.5M20 20v-4h-4" />
  </Icon>
);

export const PulseIcon = () => (
  <Icon>
    <path d="M3 12h4l3-7 4 14 3-7h4" />
  </Icon>
);

export const LayersIcon = () => (
  <Icon>
    <path d="m12 3 9 5-9 5-9-5z" />
    <path d="m3 13 9 5 9-5" />
  </Icon>
);

// The sidebar's bell, drawn the same on the sign-in panels.
export { BellIcon } from '../../core/frame/icons';

export const PhoneIcon = () => (
  <Icon size={16}>
    <rect x="7" y="2.5" width="10" height="19" rx="2" />
    <path d="M11 18.5h2" />
  </Icon>
);

export const DeletedIcon = () => (
  <Icon size={28}>
    <circle cx="12" cy="8" r="4" />
    <path d="M4 21c1-4 4-6 8-6 1.4 0 2.7.3 3.8.8" />
    <path d="m17 17 4 4M21 17l-4 4" />
  </Icon>
);

export const MailIcon = () => (
  <Icon size={16}>
    <rect x="3" y="5" width="18" height="14" rx="2" />
    <path d="m3 7 9 6 9-6" />
  </Icon>
);
