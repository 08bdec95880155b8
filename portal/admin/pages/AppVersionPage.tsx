// `app-version`: the live Android and iOS app versions and the form that publishes a new one.
import { useEffect, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Loader } from '../../core/widgets';
import { type AppVersion, type Platform, platformOf } from '../api';
import { AdminPage } from '../components/AdminPage';
import { VersionCard } from '../components/VersionCard';

type Live = Partial<Record<Platform, AppVersion>>;

export default function AppVersionPage({ onBack }: PageProps) {
  return (
    <AdminPage heading="App Version" onBack={onBack}>
      <AppVersions />
    </AdminPage>
  );
}

function AppVersions() {
  const [live, setLive] = useState<Live | null>(null);
  const [error, setError] = useState('');

  useEffect(() => {
    let current = true;
    api.versions
      .fetchAll()
      .then((entries) => {
        if (!current) return;
        const filed: Live = {};
        for (const entry of entries) {
          const platform = platformOf(entry);
          if (platform) filed[platform] = entry;
        }
        setLive(filed);
      })
      .catch((failure: unknown) => {
        if (current) setError(errorMessage(failure, 'Failed to load app versions'));
      });
    return () => {
      current = false;
    };
  }, []);

  if (error) {
    return (
      <p className="v-admin__error" role="alert">
        {error}
      </p>
    );
  }
  if (!live) {
    return (
      <div className="v-admin__loading">
        <Loader />
        <p>Loading app versions...</p>
      </div>
    );
  }
  return (
    <div className="v-versions">
      <VersionCard platform="android" entry={live.android ?? null} onSaved={(entry) => setLive((l) => ({ ...l, android: entry }))} />
      <VersionCard platform="ios" entry={live.ios ?? null} onSaved={(entry) => setLive((l) => ({ ...l, ios: entry }))} />
    </div>
  );
}
