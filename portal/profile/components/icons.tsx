// Icons of the profile and settings pages (24 × 24 line drawings in the current text colour).
import { LineIcon } from '../../core/widgets';

export const MailIcon = () => (
  <LineIcon size={22}>
    <rect x="3" y="5" width="18" height="14" rx="2" />
    <path d="m3.5 6.5 8.5 6.5 8.5-6.5" />
  </LineIcon>
);

export const PhoneIcon = () => (
  <LineIcon size={22}>
    <path d="M6.5 3.5h3l1.5 4-2 1.5a11 11 0 0 0 6 6l1.5-2 4 1.5v3a2 2 0 0 1-2 2A17 17 0 0 1 4.5 5.5a2 2 0 0 1 2-2Z" />
  </LineIcon>
);

export const TourIcon = () => (
  <LineIcon size={28}>
    <circle cx="12" cy="12" r="9" />
    <path d="m15.5 8.5-2 5-5 2 2-5z" />
  </LineIcon>
);
