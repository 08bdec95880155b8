// The public `settings` page: supported UPI apps, help, the legal texts and a replay of the site tour.
import { useEffect, useState } from 'react';
import { settings } from '../../core/config';
import { navigate } from '../../core/frame';
import { startSiteTourEvent } from '../../core/tour';
import { Button, Loader, TextTab } from '../../core/widgets';
import { HelpAccordion } from '../components/HelpAccordion';
import { LegalText } from '../components/LegalText';
import { UpiTable } from '../components/UpiTable';
import { MailIcon, PhoneIcon, TourIcon } from '../components/icons';
import { helpCategories } from '../content/help';
import { disclaimer, privacyPolicy, termsAndConditions } from '../content/legal';
import { upiApps } from '../content/upis';
import '../settings.css';

const tabs = ['Supported UPIs', 'Help', 'Privacy Policy', 'Disclaimer', 'Terms and Conditions', 'Site Tour'] as const;
type Tab = (typeof tabs)[number];

const settleMs = 2000;
const tourDelayMs = 350;

/** Opens the dashboard and starts the tour once the dashboard has drawn its markers. */
export function replayTour(): void {
  navigate({ page: 'dashboard', navItem: 'dashboard' });
  window.setTimeout(() => window.dispatchEvent(new Event(startSiteTourEvent)), tourDelayMs);
}

export default function SettingsPage() {
  const [tab, setTab] = useState<Tab>('Supported UPIs');
  const [upiPage, setUpiPage] = useState(0);
  const [settling, setSettling] = useState(true);

  useEffect(() => {
    const timer = window.setTimeout(() => setSettling(false), settleMs);
    return () => window.clearTimeout(timer);
  }, []);

  const choose = (next: Tab) => {
    setTab(next);
    setUpiPage(0);
  };

  return (
    <div className="v-settings">
      <h1 className="v-settings__title">Settings</h1>
      <div className="v-settings__tabs" role="tablist" aria-label="Settings">
        {tabs.map((name) => (
          <TextTab key={name} label={name} active={tab === name} onSelect={() => choose(name)} controls="v-settings-panel" />
        ))}
      </div>
      {settling ? (
        <div className="v-settings__loading">
          <Loader />
          <p>Loading settings...</p>
        </div>
      ) : (
        <div id="v-settings-panel" role="tabpanel" aria-label={tab} className="v-settings__panel">
          {tab === 'Supported UPIs' && <UpiTable apps={upiApps} page={upiPage} onPage={setUpiPage} />}
          {tab === 'Help' && (
            <>
              <HelpAccordion categories={helpCategories} />
              <div className="v-settings-contact">
                <a className="v-settings-contact__card" href={`mailto:${settings.supportEmail}`}>
                  <MailIcon />
                  <span>
                    <strong>{settings.supportEmail}</strong>
                    <small>For any Query Email Us and get help</small>
                  </span>
                </a>
                <a className="v-settings-contact__card" href={`tel:${settings.supportPhone.replace(/[\s-]/g, '')}`}>
                  <PhoneIcon />
                  <span>
                    <strong>{settings.supportPhone}</strong>
                    <small>For any Query Call Us and get help</small>
                  </span>
                </a>
              </div>
            </>
          )}
          {tab === 'Privacy Policy' && <LegalText title="Privacy Policy" document={privacyPolicy} />}
          {tab === 'Disclaimer' && <LegalText title="Disclaimer" document={disclaimer} />}
          {tab === 'Terms and Conditions' && <LegalText title="Terms and Conditions" document={termsAndConditions} />}
          {tab === 'Site Tour' && (
            <section className="v-settings-section v-settings-tour">
              <span className="v-settings-tour__icon">
                <TourIcon />
              </span>
              <h2 className="v-settings-section__title">Take the Site Tour</h2>
              <p>
                A quick, guided walkthrough of the Dashboard, Accounts, IPO Bids, Allotment and Confidential Mode — skip
                anytime, replay whenever you like.
              </p>
              <Button onClick={replayTour}>Start Tour</Button>
            </section>
          )}
        </div>
      )}
    </div>
  );
}
