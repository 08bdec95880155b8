// The decorative panels beside the sign-in forms. Hidden from assistive technology: everything they say is
// also on the form side or is illustration.
import { Logo } from '../../core/frame';
import { BellIcon, LayersIcon, PhoneIcon, PulseIcon, TickIcon } from './icons';

const sparkline = '0,32 15,28 30,30 45,20 60,22 75,10 90,14 105,4 120,8';

const features = [
  { icon: PulseIcon, text: 'Live GMP & subscription tracking' },
  { icon: LayersIcon, text: 'Apply across multiple demat accounts' },
  { icon: BellIcon, text: 'Instant allotment result alerts' },
];

export function LoginPanel() {
  return (
    <aside className="v-signin-panel" aria-hidden="true">
      <span className="v-signin-panel__glow v-signin-panel__glow--purple" />
      <span className="v-signin-panel__glow v-signin-panel__glow--green" />
      <span className="v-signin-panel__grid" />
      <div className="v-signin-panel__body">
        <Logo />
        <h2 className="v-signin-panel__headline">
          Every IPO opportunity,
          <br />
          one dashboard.
        </h2>
        <p className="v-signin-panel__line">
          Track live GMP, apply across multiple accounts, and get instant allotment results — all in one place.
        </p>
        <ul className="v-signin-panel__features">
          {features.map(({ icon: FeatureIcon, text }, index) => (
            <li key={text} style={{ animationDelay: `${String(index * 40)}ms` }}>
              <span className="v-signin-panel__feature-icon">
                <FeatureIcon />
              </span>
              {text}
            </li>
          ))}
        </ul>
        <div className="v-signin-card">
          <div className="v-signin-card__row">
            <span className="v-pulse-dot" />
            <span>Live · NSE Mainboard IPO</span>
          </div>
          <div className="v-signin-card__value">
            GMP <strong>+42.3%</strong>
          </div>
          <svg className="v-signin-card__spark" viewBox="0 0 120 40" preserveAspectRatio="none">
            <polyline points={sparkline} fill="none" stroke="currentColor" strokeWidth="2" vectorEffect="non-scaling-stroke" />
          </svg>
        </div>
      </div>
    </aside>
  );
}

export function OtpPanel({ shownNumber }: { shownNumber: string }) {
  return (
    <aside className="v-signin-panel" aria-hidden="true">
      <span className="v-signin-panel__glow v-signin-panel__glow--purple" />
      <span className="v-signin-panel__glow v-signin-panel__glow--green" />
      <span className="v-signin-panel__grid" />
      <div className="v-signin-panel__body">
        <Logo />
        <h2 className="v-signin-panel__headline">You&apos;re almost in.</h2>
        <p className="v-signin-panel__line">Just one quick check to confirm it&apos;s really you.</p>
        <ol className="v-signin-steps">
          <li className="v-signin-steps__step v-signin-steps__step--done">
            <span className="v-signin-steps__mark">
              <TickIcon size={14} />
            </span>
            <span>
              <strong>Mobile number confirmed</strong>
              <small>{shownNumber}</small>
            </span>
          </li>
          <li className="v-signin-steps__step v-signin-steps__step--current">
            <span className="v-signin-steps__mark">2</span>
            <span>
              <strong>Verify OTP</strong>
              <small>Enter the 6-digit code we sent</small>
            </span>
          </li>
          <li className="v-signin-steps__step">
            <span className="v-signin-steps__mark">3</span>
            <span>
              <strong>Access your dashboard</strong>
              <small>Track GMP, apply, and manage allotments</small>
            </span>
          </li>
        </ol>
        <div className="v-signin-card">
          <div className="v-signin-card__row">
            <span className="v-pulse-dot" />
            <span>SMS Delivered</span>
          </div>
          <div className="v-signin-card__row">
            <PhoneIcon />
            <span>{shownNumber}</span>
          </div>
          <p className="v-signin-card__note">Codes are valid for a few minutes only.</p>
        </div>
      </div>
    </aside>
  );
}
